// Packs one bundle description into a bundle file at build time: tarvena_bundle_packer SOURCE OUT.
#include <cstdio>
#include <string>

#include "platform/bundle/BundlePacker.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvena_bundle_packer SOURCE.json OUT.bundle\n");
        return 2;
    }
    std::string error;
    if (!runtime::packBundleFile(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "tarvena_bundle_packer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
