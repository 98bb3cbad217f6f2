// Writes the game's icon as a PNG at build time: driftwood_icon FILE [SIZE].
#include "platform/ui/AppIcon.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: driftwood_icon FILE.png [SIZE]\n");
        return 2;
    }
    const int size = argc == 3 ? std::atoi(argv[2]) : 256;
    // Text that is not a number becomes 0 in atoi and is refused here too. The message can use
    // argv[2] because the default of 256 is in range.
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "driftwood_icon: SIZE must be 16 to 1024 px, not \"%s\"\n", argv[2]);
        return 2;
    }
    const auto pixels = dw::ui::PaintAppIcon(size);
    // Four bytes a pixel with no row padding: 256 px gives rows of 1024 bytes.
    if (!stbi_write_png(argv[1], size, size, 4, pixels.data(), size * 4)) {
        std::fprintf(stderr, "driftwood_icon: cannot write \"%s\"\n", argv[1]);
        return 1;
    }
    return 0;
}
