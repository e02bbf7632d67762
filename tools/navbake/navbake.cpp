// Build-time tool: bakes the default city's navigation mesh into the asset the game loads.
#include <chrono>
#include <cstdio>
#include <fstream>

#include "city/city_nav.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: navbake OUTPUT\n");
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const engine::NavBakeResult r = city::BakeCityNavMesh(city::DefaultCity());
    if (r.bytes.empty()) {
        std::fprintf(stderr, "navbake: %s\n", r.error.c_str());
        return 1;
    }
    const std::string tmp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "navbake: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    // Written whole, then moved into place, so a killed bake never leaves half a file.
    if (std::rename(tmp.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "navbake: cannot replace %s\n", argv[1]);
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("navbake: %s: %d tiles, %d polygons, %zu bytes in %.0f ms\n", argv[1], r.tiles, r.polygons,
                r.bytes.size(), ms);
    return 0;
}
