// Placeholder constants image: the right size and markers, no constants yet.
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::vector<unsigned char> image(32256, 0);
  image[0x1E24] = 2;
  std::FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr) return 1;
  std::fwrite(image.data(), 1, image.size(), f);
  return std::fclose(f) == 0 ? 0 : 1;
}
