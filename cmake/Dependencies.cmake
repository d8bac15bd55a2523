# Every library comes from Debian's packages (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(pugixml REQUIRED)
find_package(Bullet REQUIRED)
# The reference server's HTTP (Beast on Asio, header-only) and its URL decoding.
find_package(Boost 1.81.0 EXACT REQUIRED CONFIG COMPONENTS url)
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
# Sound and film, loaded only by the media module (platform/media). The device inputs (libavdevice,
# with its sound servers, screen grabbers and speech voices) are not linked: the module opens them
# only when a run reads a camera device.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
pkg_check_modules(FFMPEG_DEVICE REQUIRED libavdevice)
# The printed sheet of stamps (a module of the program: only `print-stamps` loads it).
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo-pdf)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# The desktop window (a module of the program: only `play --window` loads it).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
# The UI's text: glyphs from FreeType, shaped by HarfBuzz.
find_package(Freetype REQUIRED)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)

find_path(STB_INCLUDE_DIR stb_dxt.h PATH_SUFFIXES stb REQUIRED)
add_library(stb_headers INTERFACE)
target_include_directories(stb_headers SYSTEM INTERFACE ${STB_INCLUDE_DIR})

add_library(bullet_collision INTERFACE)
target_include_directories(bullet_collision SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bullet_collision INTERFACE ${BULLET_LIBRARIES})

if(TARVENA_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TARVENA_TESTS OR TARVENA_BENCH)
  # Print files for the decoders' tests and benchmarks in every form: TurboJPEG writes CMYK only
  # as YCCK.
  pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
  # The tests' and benchmarks' HTTP clients and stand-in servers.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(TARVENA_BENCH)
  find_package(benchmark REQUIRED)
endif()

# OpenCV from Debian's per-module packages (libopencv-<module>-dev), which ship headers and
# libraries but no CMake package: only the modules the tracker needs.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(opencv_tracking INTERFACE)
target_include_directories(opencv_tracking SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})
foreach(module core imgproc features2d calib3d video)
  find_library(OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
  target_link_libraries(opencv_tracking INTERFACE ${OPENCV_${module}_LIBRARY})
endforeach()
# glTF models: read by platform/model, written by the model maker in content/.
find_package(TinyGLTF REQUIRED)
