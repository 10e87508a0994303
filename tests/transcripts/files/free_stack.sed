# The text area left depends on the build.
s/^(Usable text area  = ) *[0-9]+ bytes$/\1N bytes/
