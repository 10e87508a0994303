s/^Free Disk area = [0-9]+ bytes$/Free Disk area = N bytes/
