// Paints the films the experiences show on their screens, into assets/video/: each a title, the
// stamp designs of assets/stamps/ and shapes that move, exactly as long as its scene says, as H.264.
// The films in assets/video/ were made with this program:
//   tarvena_film_painter assets/stamps assets/video
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "platform/files/FileReader.h"
#include "platform/image/PictureDecoder.h"
#include "platform/media/ffmpeg/FfmpegMediaWriter.h"

namespace {

// Painted at this size, then made smaller for the film: screens in the picture are small, and the
// stamps' busy designs cost bits at every pixel.
constexpr int kWidth = 480;
constexpr int kHeight = 270;
constexpr int kFilmWidth = 320;
constexpr int kFilmHeight = 180;
constexpr int kFps = 12;

using Designs = std::map<std::string, cv::Mat>;  // RGBA, by stamp name

// Half a cosine wave: a motion starts and stops gently, and ease(0.25) is about 0.15 where a
// straight line would give 0.25. Input outside 0 to 1 is held at the ends, so the films can ask
// for a phase at any time.
double ease(double x) {
    return x <= 0 ? 0 : x >= 1 ? 1 : 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

// Where `from` to `to` of a film's time is reached: 0 before, 1 after, eased in between.
double phase(double t, double from, double to) {
    return ease((t - from) / (to - from));
}

// A stamp design drawn centred at (x, y), `height` pixels tall, turned by `degrees`, faded by `alpha`.
void stamp(cv::Mat& frame, const cv::Mat& design, double x, double y, double height, double degrees,
           double alpha = 1) {
    if (alpha <= 0 || height < 2) return;
    const double scale = height / design.rows;
    cv::Mat turn =
        cv::getRotationMatrix2D(cv::Point2f(design.cols / 2.0f, design.rows / 2.0f), degrees, scale);
    // The rotation matrix keeps the design's own centre fixed; this shift then carries that centre
    // to (x, y).
    turn.at<double>(0, 2) += x - design.cols / 2.0;
    turn.at<double>(1, 2) += y - design.rows / 2.0;
    cv::Mat placed;
    // Outside the design the warped layer is fully transparent, so the loop below leaves those
    // frame pixels alone, and a stamp partly off the frame is simply clipped.
    cv::warpAffine(design, placed, turn, frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar(0, 0, 0, 0));
    for (int r = 0; r < frame.rows; ++r) {
        auto* out = frame.ptr<cv::Vec4b>(r);
        const auto* in = placed.ptr<cv::Vec4b>(r);
        for (int c = 0; c < frame.cols; ++c) {
            const double a = alpha * in[c][3] / 255.0;
            if (a <= 0) continue;
            for (int k = 0; k < 3; ++k)
                out[c][k] = cv::saturate_cast<uchar>(out[c][k] * (1 - a) + in[c][k] * a);
        }
    }
}

void title(cv::Mat& frame, const std::string& text, double y, double alpha) {
    if (alpha <= 0) return;
    // putText has no opacity of its own, so the text goes on a copy that is blended back; where
    // there is no text both are equal and the frame does not change. `y` is the baseline of the
    // text.
    cv::Mat layer = frame.clone();
    const int font = cv::FONT_HERSHEY_DUPLEX;
    int base = 0;
    const cv::Size size = cv::getTextSize(text, font, 1.4, 2, &base);
    const cv::Point at((kWidth - size.width) / 2, static_cast<int>(y));
    cv::putText(layer, text, at + cv::Point(2, 2), font, 1.4, cv::Scalar(0, 0, 0, 255), 3, cv::LINE_AA);
    cv::putText(layer, text, at, font, 1.4, cv::Scalar(255, 240, 200, 255), 2, cv::LINE_AA);
    cv::addWeighted(layer, alpha, frame, 1 - alpha, 0, frame);
}

// The strip along the bottom that fills as the film plays: a viewer sees where in it they are.
void progress(cv::Mat& frame, double t, double length) {
    cv::rectangle(frame, cv::Rect(0, kHeight - 6, kWidth, 6), cv::Scalar(30, 30, 30, 255), cv::FILLED);
    // Halfway through a 62 s film the bar is 240 of 480 pixels wide. The last frame comes 1/12 s
    // before the end, so the bar stops just short of full.
    cv::rectangle(frame, cv::Rect(0, kHeight - 6, static_cast<int>(kWidth * t / length), 6),
                  cv::Scalar(230, 180, 40, 255), cv::FILLED);
}

// Sets each pixel of the frame. main() hands the same frame to a film again and again without
// clearing it, so each film starts with this call to wipe the previous picture.
void sky(cv::Mat& frame, cv::Scalar top, cv::Scalar bottom) {
    for (int r = 0; r < frame.rows; ++r) {
        const double k = static_cast<double>(r) / frame.rows;
        frame.row(r).setTo(top * (1 - k) + bottom * k);
    }
}

void stars(cv::Mat& frame, double t) {
    for (int i = 0; i < 60; ++i) {
        // The places come from the index alone, so the stars stand still from frame to frame: star
        // 1 is at (110, 60). The modulus for y keeps their centres out of the bottom 40 rows.
        const int x = (i * 97 + 13) % kWidth, y = (i * 53 + 7) % (kHeight - 40);
        const double twinkle = 0.6 + 0.4 * std::sin(t * 2 + i);
        cv::circle(frame, cv::Point(x, y), 1, cv::Scalar(255, 255, 255, 255) * twinkle, cv::FILLED,
                   cv::LINE_AA);
    }
}

// ---- The films --------------------------------------------------------------------------------

void moon(cv::Mat& f, double t, const Designs& d) {
    sky(f, cv::Scalar(5, 5, 20, 255), cv::Scalar(20, 20, 50, 255));
    stars(f, t);
    // The stamp, then the surface rising into view and the lander coming down on it.
    stamp(f, d.at("Luna"), kWidth / 2.0, kHeight / 2.0, 80 + 100 * phase(t, 0, 15), 0, 1 - phase(t, 15, 20));
    // Goes from 270 to 210 between 18 and 24 s. The crest of the ellipse lies 20 pixels higher,
    // its centre being 80 below this line and its half-height 100.
    const double ground = kHeight - 60 * phase(t, 18, 24);
    cv::ellipse(f, cv::Point(kWidth / 2, static_cast<int>(ground) + 80), cv::Size(360, 100), 0, 0, 360,
                cv::Scalar(150, 150, 150, 255), cv::FILLED, cv::LINE_AA);
    for (int i = 0; i < 6; ++i)
        cv::ellipse(f, cv::Point(60 + i * 75, static_cast<int>(ground) + 20 + (i % 2) * 15), cv::Size(18, 6),
                    0, 0, 360, cv::Scalar(110, 110, 110, 255), cv::FILLED, cv::LINE_AA);
    // Starts 40 pixels above the frame and ends 30 above the ground line: at 32 s it is at 70,
    // from 42 s on at 180. The legs reach 28 below it, so they end just over the ground line at
    // 210.
    const double landerY = -40 + (ground - 30 + 40) * phase(t, 22, 42);
    const cv::Point c(kWidth / 2, static_cast<int>(landerY));
    std::vector<cv::Point> body{c + cv::Point(-18, -14), c + cv::Point(18, -14), c + cv::Point(24, 8),
                                c + cv::Point(-24, 8)};
    cv::fillConvexPoly(f, body, cv::Scalar(210, 190, 80, 255), cv::LINE_AA);
    cv::line(f, c + cv::Point(-20, 8), c + cv::Point(-32, 28), cv::Scalar(200, 200, 200, 255), 2,
             cv::LINE_AA);
    cv::line(f, c + cv::Point(20, 8), c + cv::Point(32, 28), cv::Scalar(200, 200, 200, 255), 2, cv::LINE_AA);
    // The flame burns during the descent, the same 22 to 42 s as in landerY, so the two ranges
    // must change together.
    if (t > 22 && t < 42)
        cv::circle(f, c + cv::Point(0, 16), 6 + static_cast<int>(3 * std::sin(t * 20)),
                   cv::Scalar(255, 160, 40, 255), cv::FILLED, cv::LINE_AA);
    stamp(f, d.at("Astronauta"), kWidth / 2.0 + 70, ground - 40, 70, 0, phase(t, 44, 48));
    title(f, "La Luna", 70, 1 - phase(t, 3, 5));
    title(f, "1969", 200, phase(t, 50, 52));
}

void palace(cv::Mat& f, double t, const Designs& d) {
    sky(f, cv::Scalar(120, 170, 230, 255), cv::Scalar(230, 220, 200, 255));
    // The palace slowly closer, columns passing in front, fountains playing.
    stamp(f, d.at("Palacio"), kWidth / 2.0 + 40 * std::sin(t / 12), kHeight / 2.0, 150 + 60 * phase(t, 0, 75),
          0);
    for (int i = 0; i < 5; ++i) {
        // The columns move left at 12 pixels a second and wrap over 600 pixels, five of them 120
        // apart. std::fmod keeps the sign of its input, so a negative one gets 600 added: column 0
        // at 10 s is -120 + 600 - 60 = 420. The final -60 puts the jump outside the frame on both
        // sides.
        const double x =
            std::fmod(i * 120 - t * 12, kWidth + 120) + (i * 120 - t * 12 < 0 ? kWidth + 120 : 0) - 60;
        cv::rectangle(f, cv::Rect(static_cast<int>(x), 30, 22, kHeight - 60), cv::Scalar(235, 225, 205, 255),
                      cv::FILLED);
        cv::rectangle(f, cv::Rect(static_cast<int>(x) - 6, 24, 34, 10), cv::Scalar(200, 190, 170, 255),
                      cv::FILLED);
    }
    for (int i = 0; i < 3; ++i) {
        const double h = 25 + 15 * std::sin(t * 3 + i * 2);
        // With y pointing down, 180 to 360 degrees is the upper half, an arch of water.
        cv::ellipse(f, cv::Point(100 + i * 140, kHeight - 20), cv::Size(10, static_cast<int>(h)), 0, 180, 360,
                    cv::Scalar(240, 250, 255, 255), 2, cv::LINE_AA);
    }
    title(f, "El Palacio", 60, 1 - phase(t, 4, 6));
    title(f, "Fin", 150, phase(t, 71, 73));
}

void cartoonist(cv::Mat& f, double t, const Designs& d) {
    sky(f, cv::Scalar(250, 245, 235, 255), cv::Scalar(240, 230, 210, 255));
    // A strip of panels sliding by, each holding a stamp and a bouncing ball.
    const char* names[] = {"Mirtel", "Navidad", "Catedral", "Luna", "Magdalena", "Caldereta"};
    const double shift = t * 25;
    // Twelve panels are the six stamps twice, 170 pixels apart. After 1020 pixels, or 40.8 s, the
    // shift starts over and panel 0 takes the place of panel 6, with the same stamp. The second
    // round fills the right of the frame while the first leaves it.
    for (int i = 0; i < 12; ++i) {
        const double x = i * 170 - std::fmod(shift, 170 * 6.0) + 20;
        if (x < -170 || x > kWidth) continue;
        const cv::Rect panel(static_cast<int>(x), 40, 150, 180);
        cv::rectangle(f, panel, cv::Scalar(255, 255, 255, 255), cv::FILLED);
        cv::rectangle(f, panel, cv::Scalar(20, 20, 20, 255), 3, cv::LINE_AA);
        stamp(f, d.at(names[i % 6]), x + 75, 110, 90, 10 * std::sin(t + i));
        const double bounce = std::abs(std::sin(t * 3 + i)) * 40;
        cv::circle(f, cv::Point(static_cast<int>(x) + 40, static_cast<int>(200 - bounce)), 10,
                   cv::Scalar(220, 60, 60, 255), cv::FILLED, cv::LINE_AA);
    }
    title(f, "Mirtel", 30, 1 - phase(t, 4, 6));
}

void calendar(cv::Mat& f, double t, const Designs& d) {
    sky(f, cv::Scalar(40, 60, 90, 255), cv::Scalar(90, 120, 160, 255));
    stamp(f, d.at("ValoresTiempo"), kWidth / 2.0, kHeight / 2.0 - 10, 60 + 80 * phase(t, 0, 2), 0,
          1 - 0.6 * phase(t, 2, 3));
    // The twelve months, one after another.
    for (int m = 0; m < 12; ++m) {
        // Month m starts at 2 + 0.25 * m seconds and takes 0.2 s, so the twelfth is complete at
        // 4.95 s and the full year is seen for about a second before the film ends at 6 s.
        const double shown = phase(t, 2 + m * 0.25, 2.2 + m * 0.25);
        if (shown <= 0) continue;
        const cv::Rect cell(30 + (m % 6) * 72, 50 + (m / 6) * 90, 60, 70);
        cv::rectangle(f, cell, cv::Scalar(250, 240, 220, 255) * shown, cv::FILLED);
        cv::putText(f, std::to_string(m + 1), cell.tl() + cv::Point(16, 45), cv::FONT_HERSHEY_DUPLEX, 1,
                    cv::Scalar(60, 40, 20, 255), 2, cv::LINE_AA);
    }
    title(f, "Calendario", 40, 1 - phase(t, 1.5, 2));
}

void twoPart(cv::Mat& f, double t, const Designs& d) {
    sky(f, cv::Scalar(70, 50, 40, 255), cv::Scalar(160, 110, 60, 255));
    stamp(f, d.at("Caldereta"), kWidth / 2.0, kHeight - 60, 100, 0);
    // The stamps whirl up out of the pot, faster and higher as the film goes on.
    const char* names[] = {"Luna",      "Catedral",   "Palacio",       "Mirtel",   "Navidad",
                           "Magdalena", "Astronauta", "ValoresTiempo", "Caldereta"};
    const double lift = phase(t, 5, 60);
    for (int i = 0; i < 9; ++i) {
        // Nine stamps evenly round a circle, 40 degrees apart. At full lift the angle grows twice
        // as fast as at the start.
        const double a = t * (1 + lift) + i * 2 * std::numbers::pi / 9;
        // The stamps share three heights by i % 3: at full lift 80, 130 and 180 pixels. The radius
        // grows with the height, from 78 pixels at the start to 168 for the top ring, which makes
        // a funnel.
        const double h = 30 + 150 * lift * ((i % 3) + 1) / 3.0;
        stamp(f, d.at(names[i]), kWidth / 2.0 + std::cos(a) * (60 + h * 0.6),
              kHeight - 80 - h + std::sin(a) * 10, 36, std::sin(a) * 30, 1 - phase(t, 80, 86));
    }
    title(f, "La Caldereta", 60, 1 - phase(t, 4, 6));
}

struct Film {
    const char* name;
    double length;  // as the scenes declare
    std::function<void(cv::Mat&, double, const Designs&)> paint;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvena_film_painter STAMPS_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path stamps = argv[1], out = argv[2];
    Designs designs;
    // These names must cover each one the films look up with at(), which throws on a name it
    // lacks. The pictures are loaded before the first film starts, so an unreadable one stops the
    // run with no film written.
    for (const char* name : {"Luna", "Astronauta", "Palacio", "Mirtel", "Navidad", "Catedral", "Magdalena",
                             "Caldereta", "ValoresTiempo"}) {
        auto bytes = runtime::readFileBytes(stamps / (std::string(name) + ".png"), 16 << 20);
        auto picture = bytes ? runtime::PictureDecoder::decode(*bytes, runtime::PictureLimits{4096})
                             : runtime::Result<runtime::Picture>(bytes.error());
        if (!picture) {
            std::fprintf(stderr, "tarvena_film_painter: %s\n", picture.error().message.c_str());
            return 1;
        }
        // The Mat is just a view of the decoded bytes, which go away with `picture` at the end of
        // the round; clone() gives the map its own.
        designs[name] = cv::Mat(picture->height, picture->width, CV_8UC4, picture->rgba.data()).clone();
    }
    std::filesystem::create_directories(out);
    const Film films[] = {{"luna", 62, moon},
                          {"palacio", 75, palace},
                          {"mirtel", 62, cartoonist},
                          {"calendario", 6, calendar},
                          {"caldereta", 88, twoPart}};
    for (const auto& film : films) {
        runtime::MediaTracks tracks;
        tracks.width = kFilmWidth;
        tracks.height = kFilmHeight;
        tracks.framesPerSecond = kFps;
        tracks.quality = 34;
        tracks.sound = false;
        auto writer = runtime::FfmpegMediaWriter::create(out / (std::string(film.name) + ".mp4"), tracks);
        if (!writer) {
            std::fprintf(stderr, "tarvena_film_painter: %s\n", writer.error().message.c_str());
            return 1;
        }
        runtime::Picture picture{kFilmWidth, kFilmHeight,
                                 std::vector<std::uint8_t>(kFilmWidth * kFilmHeight * 4)};
        // `small` lies over the bytes of `picture`, so resizing into it fills the picture that
        // addFrame() takes. That holds as long as size and type match; otherwise cv::resize would
        // allocate a new buffer and the picture would stay blank.
        cv::Mat frame(kHeight, kWidth, CV_8UC4), small(kFilmHeight, kFilmWidth, CV_8UC4, picture.rgba.data());
        const int frames = static_cast<int>(std::lround(film.length * kFps));
        for (int i = 0; i < frames; ++i) {
            // Taken from the index, not summed up, so it does not drift: the last of the 744
            // frames of a 62 s film is at about 61.92 s.
            const double t = static_cast<double>(i) / kFps;
            film.paint(frame, t, designs);
            progress(frame, t, film.length);
            cv::resize(frame, small, small.size(), 0, 0, cv::INTER_AREA);
            if (auto added = (*writer)->addFrame(picture); !added) {
                std::fprintf(stderr, "tarvena_film_painter: %s\n", added.error().message.c_str());
                return 1;
            }
        }
        if (auto done = (*writer)->finish(); !done) {
            std::fprintf(stderr, "tarvena_film_painter: %s\n", done.error().message.c_str());
            return 1;
        }
        std::printf("%s: %d frames, %.1f s\n", film.name, frames, film.length);
    }
    return 0;
}
