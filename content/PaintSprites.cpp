// Paints the pictures the app's screens show as sprites: the search rows' tariff badges and
// placeholder, the gallery's nine stamps and its cover, the calendar's stamps for its panel, and
// the faces of the buttons whose picture tells their state (language, torch) or what they do
// (close, turn the page, play, go back), the panels' backgrounds, the tutorial's pointing hand and
// caption and the bubble's blue filter. Run at build time into the folder of the app's models,
// where the scenes' sprites name them by file:
//   tarvena_sprite_painter assets/stamps OUT_FOLDER
// The gallery's last four stamps are the printed designs of assets/stamps/ (the stamps whose
// experiences the app plays); the first five are drawn here as the scenes that name them.
#include <algorithm>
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
#include "platform/image/PngFileWriter.h"
#include "platform/ui/BoundedText.h"
#include "platform/ui/FontFace.h"

namespace {

constexpr int kStampSide = 256;
constexpr int kBadgeSide = 96;
// The picture inside a gallery stamp's perforated margin, above its caption.
const cv::Rect kPictureArea(20, 20, 216, 176);

// Pictures are RGBA: colours are given as red, green, blue and drawn opaque.
cv::Scalar rgb(int r, int g, int b) {
    return cv::Scalar(r, g, b, 255);
}

cv::Mat blank(int side) {
    return cv::Mat(side, side, CV_8UC4, cv::Scalar(255, 255, 255, 0));
}

void gradient(cv::Mat& area, const cv::Scalar& top, const cv::Scalar& bottom) {
    for (int y = 0; y < area.rows; ++y) {
        const double t = static_cast<double>(y) / std::max(area.rows - 1, 1);
        area.row(y).setTo(top * (1 - t) + bottom * t);
    }
}

void text(cv::Mat& m, const std::string& s, cv::Point centre, double scale, const cv::Scalar& colour,
          int thickness) {
    int base = 0;
    const cv::Size size = cv::getTextSize(s, cv::FONT_HERSHEY_DUPLEX, scale, thickness, &base);
    cv::putText(m, s, centre + cv::Point(-size.width / 2, size.height / 2), cv::FONT_HERSHEY_DUPLEX, scale,
                colour, thickness, cv::LINE_AA);
}

void lighthouse(cv::Mat& p) {
    gradient(p, rgb(250, 190, 120), rgb(120, 170, 230));
    cv::rectangle(p, cv::Rect(0, 130, p.cols, p.rows - 130), rgb(30, 80, 150), cv::FILLED);
    for (int x = 0; x < p.cols; x += 24)
        cv::line(p, {x, 146}, {x + 12, 146}, rgb(200, 225, 250), 2, cv::LINE_AA);
    std::vector<cv::Point> rock{{70, 176}, {90, 124}, {150, 118}, {176, 176}};
    cv::fillConvexPoly(p, rock, rgb(90, 80, 70), cv::LINE_AA);
    // Beams from the lantern, then the tower in red and white bands.
    std::vector<cv::Point> left{{120, 40}, {0, 16}, {0, 64}}, right{{124, 40}, {216, 22}, {216, 58}};
    cv::fillConvexPoly(p, left, rgb(255, 240, 150), cv::LINE_AA);
    cv::fillConvexPoly(p, right, rgb(255, 240, 150), cv::LINE_AA);
    for (int band = 0; band < 4; ++band) {
        const int y0 = 120 - band * 18, y1 = y0 - 18;
        const int w0 = 22 - band * 2, w1 = 20 - band * 2;
        std::vector<cv::Point> b{{122 - w0, y0}, {122 + w0, y0}, {122 + w1, y1}, {122 - w1, y1}};
        cv::fillConvexPoly(p, b, band % 2 ? rgb(245, 245, 240) : rgb(200, 30, 40), cv::LINE_AA);
    }
    cv::rectangle(p, cv::Rect(110, 34, 24, 14), rgb(255, 220, 60), cv::FILLED);
    std::vector<cv::Point> roof{{106, 34}, {138, 34}, {122, 20}};
    cv::fillConvexPoly(p, roof, rgb(40, 40, 50), cv::LINE_AA);
}

void bridge(cv::Mat& p) {
    gradient(p, rgb(150, 200, 245), rgb(225, 240, 250));
    cv::rectangle(p, cv::Rect(0, 120, p.cols, p.rows - 120), rgb(60, 130, 170), cv::FILLED);
    cv::rectangle(p, cv::Rect(0, 70, p.cols, 62), rgb(200, 170, 120), cv::FILLED);
    cv::line(p, {0, 70}, {p.cols, 70}, rgb(120, 95, 60), 4);
    // Seven arches over the river, each with its reflection.
    const int span = p.cols / 7;
    for (int i = 0; i < 7; ++i) {
        const cv::Point foot(span * i + span / 2, 132);
        cv::ellipse(p, foot, {span / 2 - 4, 40}, 0, 180, 360, rgb(60, 130, 170), cv::FILLED, cv::LINE_AA);
        cv::ellipse(p, foot, {span / 2 - 4, 40}, 0, 180, 360, rgb(120, 95, 60), 2, cv::LINE_AA);
        cv::ellipse(p, foot, {span / 2 - 4, 28}, 0, 0, 180, rgb(90, 160, 195), 2, cv::LINE_AA);
    }
    cv::circle(p, {180, 30}, 14, rgb(255, 225, 90), cv::FILLED, cv::LINE_AA);
}

void lynx(cv::Mat& p) {
    gradient(p, rgb(200, 215, 140), rgb(110, 140, 70));
    const cv::Point c(108, 100);
    const cv::Scalar fur = rgb(205, 150, 90), dark = rgb(40, 30, 25);
    for (int side : {-1, 1}) {
        std::vector<cv::Point> ear{
            {c.x + side * 24, c.y - 40}, {c.x + side * 62, c.y - 46}, {c.x + side * 50, c.y - 92}};
        cv::fillConvexPoly(p, ear, fur, cv::LINE_AA);
        cv::line(p, {c.x + side * 50, c.y - 92}, {c.x + side * 54, c.y - 118}, dark, 4, cv::LINE_AA);
        // The ruff of the cheeks, pointed downwards.
        std::vector<cv::Point> ruff{
            {c.x + side * 30, c.y + 10}, {c.x + side * 78, c.y + 44}, {c.x + side * 22, c.y + 52}};
        cv::fillConvexPoly(p, ruff, rgb(240, 225, 200), cv::LINE_AA);
    }
    cv::circle(p, c, 56, fur, cv::FILLED, cv::LINE_AA);
    cv::ellipse(p, c + cv::Point(0, 26), {30, 22}, 0, 0, 360, rgb(245, 235, 215), cv::FILLED, cv::LINE_AA);
    for (int side : {-1, 1}) {
        cv::ellipse(p, c + cv::Point(side * 22, -10), {11, 8}, 0, 0, 360, rgb(230, 200, 60), cv::FILLED,
                    cv::LINE_AA);
        cv::ellipse(p, c + cv::Point(side * 22, -10), {3, 7}, 0, 0, 360, dark, cv::FILLED, cv::LINE_AA);
        for (int k = 0; k < 3; ++k)
            cv::circle(p, c + cv::Point(side * (38 + k * 4), 2 + k * 12), 3, dark, cv::FILLED);
    }
    std::vector<cv::Point> nose{{c.x - 8, c.y + 12}, {c.x + 8, c.y + 12}, {c.x, c.y + 22}};
    cv::fillConvexPoly(p, nose, rgb(150, 70, 70), cv::LINE_AA);
    cv::line(p, {c.x, c.y + 22}, {c.x, c.y + 32}, dark, 2, cv::LINE_AA);
}

void almond(cv::Mat& p) {
    gradient(p, rgb(170, 210, 245), rgb(235, 245, 250));
    const cv::Scalar bark = rgb(100, 65, 45);
    cv::line(p, {0, 160}, {120, 100}, bark, 12, cv::LINE_AA);
    cv::line(p, {120, 100}, {210, 30}, bark, 8, cv::LINE_AA);
    cv::line(p, {70, 126}, {60, 40}, bark, 6, cv::LINE_AA);
    cv::line(p, {150, 76}, {200, 120}, bark, 5, cv::LINE_AA);
    const cv::Point flowers[] = {{60, 40},  {90, 70},   {40, 100}, {130, 95},  {170, 50},
                                 {205, 28}, {195, 118}, {110, 40}, {160, 140}, {20, 150}};
    for (const cv::Point& f : flowers) {
        for (int k = 0; k < 5; ++k) {
            const double a = k * 2 * std::numbers::pi / 5;
            const cv::Point petal =
                f + cv::Point(static_cast<int>(9 * std::cos(a)), static_cast<int>(9 * std::sin(a)));
            cv::circle(p, petal, 8, rgb(250, 215, 230), cv::FILLED, cv::LINE_AA);
        }
        cv::circle(p, f, 4, rgb(200, 60, 110), cv::FILLED, cv::LINE_AA);
    }
}

void tram(cv::Mat& p) {
    gradient(p, rgb(245, 225, 180), rgb(230, 200, 160));
    // The street climbs to the right; houses behind.
    for (int i = 0; i < 5; ++i)
        cv::rectangle(p, cv::Rect(i * 46, 20 + (i % 2) * 14, 40, 120),
                      i % 2 ? rgb(220, 150, 110) : rgb(235, 190, 130), cv::FILLED);
    cv::line(p, {0, 14}, {p.cols, 6}, rgb(40, 40, 40), 2, cv::LINE_AA);
    cv::rectangle(p, cv::Rect(0, 150, p.cols, p.rows - 150), rgb(120, 115, 110), cv::FILLED);
    cv::line(p, {0, 160}, {p.cols, 160}, rgb(60, 60, 60), 2);
    const cv::Rect body(34, 62, 150, 84);
    cv::line(p, {110, 62}, {120, 10}, rgb(40, 40, 40), 3, cv::LINE_AA);
    cv::rectangle(p, body, rgb(30, 90, 190), cv::FILLED);
    cv::rectangle(p, cv::Rect(body.x, body.y + 58, body.width, 8), rgb(245, 240, 225), cv::FILLED);
    for (int i = 0; i < 5; ++i)
        cv::rectangle(p, cv::Rect(body.x + 8 + i * 28, body.y + 10, 22, 34), rgb(200, 230, 250), cv::FILLED);
    cv::rectangle(p, cv::Rect(body.x - 4, body.y - 8, body.width + 8, 10), rgb(20, 60, 140), cv::FILLED);
    for (int x : {64, 154}) cv::circle(p, {x, 150}, 11, rgb(30, 30, 30), cv::FILLED, cv::LINE_AA);
}

// A picture area filled by a printed design, as large as it goes.
void design(cv::Mat& p, const cv::Mat& printed) {
    cv::resize(printed, p, p.size(), 0, 0, cv::INTER_AREA);
}

// White paper with round teeth along its edges.
cv::Mat perforated(int width, int height) {
    cv::Mat m(height, width, CV_8UC4, cv::Scalar(255, 255, 255, 0));
    const int tooth = 7;
    const cv::Scalar paper = rgb(252, 250, 244);
    cv::rectangle(m, cv::Rect(tooth, tooth, width - 2 * tooth, height - 2 * tooth), paper, cv::FILLED);
    for (int x = tooth; x <= width - tooth; x += 3 * tooth)
        for (int y : {tooth, height - tooth}) cv::circle(m, {x, y}, tooth, paper, cv::FILLED, cv::LINE_AA);
    for (int y = tooth; y <= height - tooth; y += 3 * tooth)
        for (int x : {tooth, width - tooth}) cv::circle(m, {x, y}, tooth, paper, cv::FILLED, cv::LINE_AA);
    return m;
}

// The operator's name at the left and a value at the right, on the baseline `y`.
void caption(cv::Mat& m, int y, const std::string& value) {
    cv::putText(m, "TARVENA", {24, y}, cv::FONT_HERSHEY_DUPLEX, 0.7, rgb(30, 30, 30), 1, cv::LINE_AA);
    int base = 0;
    const int width = cv::getTextSize(value, cv::FONT_HERSHEY_DUPLEX, 0.7, 1, &base).width;
    cv::putText(m, value, {m.cols - 24 - width, y}, cv::FONT_HERSHEY_DUPLEX, 0.7, rgb(170, 30, 40), 1,
                cv::LINE_AA);
}

// A square stamp: its picture above the caption.
cv::Mat galleryStamp(const std::function<void(cv::Mat&)>& paint, const std::string& value) {
    cv::Mat m = perforated(kStampSide, kStampSide);
    cv::Mat area = m(kPictureArea);
    paint(area);
    cv::rectangle(m, kPictureArea, rgb(60, 60, 60), 1);
    caption(m, 226, value);
    return m;
}

// An upright stamp as the calendar's panel shows it: a printed design, its name and the caption.
cv::Mat uprightStamp(const cv::Mat& printed, const std::string& name) {
    cv::Mat m = perforated(240, 300);
    const cv::Rect area(20, 24, 200, 150);
    cv::Mat inside = m(area);
    design(inside, printed);
    cv::rectangle(m, area, rgb(60, 60, 60), 1);
    text(m, name, {120, 212}, name.size() > 10 ? 0.75 : 0.95, rgb(40, 40, 60), 2);
    caption(m, 268, "2027");
    return m;
}

// A round tariff badge: its code in white on its colour.
cv::Mat badge(const std::string& code, const cv::Scalar& colour) {
    cv::Mat m = blank(kBadgeSide);
    const cv::Point centre(kBadgeSide / 2, kBadgeSide / 2);
    cv::circle(m, centre, kBadgeSide / 2 - 2, colour, cv::FILLED, cv::LINE_AA);
    cv::circle(m, centre, kBadgeSide / 2 - 8, rgb(255, 255, 255), 3, cv::LINE_AA);
    text(m, code, centre, code.size() > 1 ? 1.3 : 1.7, rgb(255, 255, 255), 3);
    return m;
}

// A button's face, at twice the size it is laid out at: rounded, in its colour, with a band of
// other colours along its foot when given (a language's flag).
cv::Mat buttonFace(int width, int height, const cv::Scalar& colour,
                   const std::vector<cv::Scalar>& band = {}) {
    cv::Mat m(height, width, CV_8UC4, cv::Scalar(255, 255, 255, 0));
    const int r = 18;
    cv::rectangle(m, cv::Rect(r, 0, width - 2 * r, height), colour, cv::FILLED);
    cv::rectangle(m, cv::Rect(0, r, width, height - 2 * r), colour, cv::FILLED);
    for (const cv::Point& c : {cv::Point(r, r), cv::Point(width - r - 1, r), cv::Point(r, height - r - 1),
                               cv::Point(width - r - 1, height - r - 1)})
        cv::circle(m, c, r, colour, cv::FILLED, cv::LINE_AA);
    const int stripe = 8, from = height - r - 3 * stripe / 2;
    for (std::size_t i = 0; i < band.size(); ++i) {
        const int w = (width - 2 * r) / static_cast<int>(band.size());
        cv::rectangle(m, cv::Rect(r + static_cast<int>(i) * w, from, w, stripe), band[i], cv::FILLED);
    }
    return m;
}

// The buttons' marks, and the pictures whose colour comes from their Image's tint (the panels, the
// hand, the filter): there the picture's shades and alpha give the shape.
const cv::Scalar kWhite = cv::Scalar(255, 255, 255, 255);

// A panel's background: white, with rounded corners and a soft blue-grey border that fades inwards.
cv::Mat panelBackground(int width, int height) {
    cv::Mat m(height, width, CV_8UC4, cv::Scalar(255, 255, 255, 0));
    const int r = 28, border = 14;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Distance inside the rounded rectangle's edge.
            const double dx = std::max({r - x, x - (width - 1 - r), 0}),
                         dy = std::max({r - y, y - (height - 1 - r), 0});
            const double inside =
                r - std::hypot(dx, dy) + std::min({x, y, width - 1 - x, height - 1 - y, r}) - r;
            if (inside < 0) continue;
            const double edge = std::clamp(1.0 - inside / border, 0.0, 1.0);
            const double shade = edge * edge;
            m.at<cv::Vec4b>(y, x) = cv::Vec4b(static_cast<std::uint8_t>(255 - 120 * shade),
                                              static_cast<std::uint8_t>(255 - 95 * shade),
                                              static_cast<std::uint8_t>(255 - 60 * shade),
                                              static_cast<std::uint8_t>(std::min(inside, 1.0) * 255));
        }
    return m;
}

// A hand pointing up with its index finger, drawn white with a dark outline (its Image gives the
// skin's tint). The fingertip is at the top centre; below the wrist the picture is clear, so the
// hand ends above its box's foot.
cv::Mat pointingHand(int side) {
    cv::Mat m = blank(side);
    const double u = side / 256.0;
    auto at = [u](double x, double y) { return cv::Point(static_cast<int>(x * u), static_cast<int>(y * u)); };
    const cv::Scalar outline = rgb(70, 45, 30);
    const int line = std::max(2, static_cast<int>(6 * u));
    auto finger = [&](cv::Point tip, cv::Point foot, int width, const cv::Scalar& colour, int thickness) {
        cv::line(m, tip, foot, colour, width + 2 * thickness, cv::LINE_AA);
    };
    // Outline first, the white fill over it, so each part reads as one shape.
    for (const bool fill : {false, true}) {
        const cv::Scalar c = fill ? kWhite : outline;
        const int grow = fill ? 0 : line;
        finger(at(128, 30), at(128, 130), static_cast<int>(40 * u), c, grow);
        for (int k = 0; k < 3; ++k)
            finger(at(150 + k * 18, 120), at(150 + k * 18, 150), static_cast<int>(26 * u), c, grow);
        finger(at(84, 138), at(106, 170), static_cast<int>(28 * u), c, grow);
        cv::rectangle(m, cv::Rect(at(96 - grow / u, 128 - grow / u), at(196 + grow / u, 204 + grow / u)), c,
                      cv::FILLED, cv::LINE_AA);
        cv::ellipse(m, at(146, 200), {static_cast<int>((50 + (fill ? 0 : 6)) * u), static_cast<int>(18 * u)},
                    0, 0, 180, c, cv::FILLED, cv::LINE_AA);
        cv::rectangle(m, cv::Rect(at(108 - grow / u, 204), at(184 + grow / u, 226 + grow / u)), c,
                      cv::FILLED);
    }
    cv::circle(m, at(128, 20), static_cast<int>(20 * u), kWhite, cv::FILLED, cv::LINE_AA);
    cv::ellipse(m, at(128, 20), {static_cast<int>(20 * u) + line / 2, static_cast<int>(20 * u) + line / 2}, 0,
                180, 360, outline, line, cv::LINE_AA);
    // The nail and the knuckles' creases.
    cv::ellipse(m, at(128, 30), {static_cast<int>(10 * u), static_cast<int>(12 * u)}, 0, 0, 360,
                rgb(215, 215, 215), cv::FILLED, cv::LINE_AA);
    for (int k = 0; k < 3; ++k)
        cv::line(m, at(141 + k * 18, 150), at(141 + k * 18, 176), outline, line / 2, cv::LINE_AA);
    cv::line(m, at(108, 226), at(184, 226), outline, line, cv::LINE_AA);
    return m;
}

// An arrow head pointing left (`direction` -1) or right (+1) in white on the button's face.
cv::Mat pageArrow(int width, int height, const cv::Scalar& colour, int direction) {
    cv::Mat m = buttonFace(width, height, colour);
    const cv::Point c(width / 2, height / 2);
    const int reach = width / 4;
    const std::vector<cv::Point> head{c + cv::Point(direction * reach, 0),
                                      c + cv::Point(-direction * reach / 2, -reach * 3 / 2),
                                      c + cv::Point(-direction * reach / 2, reach * 3 / 2)};
    cv::polylines(m, std::vector<cv::Point>{head[1], head[0], head[2]}, false, kWhite, width / 8,
                  cv::LINE_AA);
    return m;
}

// A white cross on a round face.
cv::Mat closeCross(int side, const cv::Scalar& colour) {
    cv::Mat m = blank(side);
    const cv::Point c(side / 2, side / 2);
    cv::circle(m, c, side / 2 - 2, colour, cv::FILLED, cv::LINE_AA);
    const int arm = side / 5;
    cv::line(m, c + cv::Point(-arm, -arm), c + cv::Point(arm, arm), kWhite, side / 10, cv::LINE_AA);
    cv::line(m, c + cv::Point(-arm, arm), c + cv::Point(arm, -arm), kWhite, side / 10, cv::LINE_AA);
    return m;
}

// A button's face with a white mark in a circle at its left end; the label drawn over it is
// aligned to the right of the mark.
cv::Mat markedFace(int width, int height, const cv::Scalar& colour,
                   const std::function<void(cv::Mat&, cv::Point, int)>& mark) {
    cv::Mat m = buttonFace(width, height, colour);
    const int r = height / 4;
    const cv::Point c(height / 2, height / 2);
    cv::circle(m, c, r, kWhite, std::max(3, height / 30), cv::LINE_AA);
    mark(m, c, r);
    return m;
}

void playMark(cv::Mat& m, cv::Point c, int r) {
    const std::vector<cv::Point> triangle{c + cv::Point(-r / 3, -r / 2), c + cv::Point(-r / 3, r / 2),
                                          c + cv::Point(r / 2, 0)};
    cv::fillConvexPoly(m, triangle, kWhite, cv::LINE_AA);
}

void backMark(cv::Mat& m, cv::Point c, int r) {
    const int w = std::max(3, r / 4);
    cv::line(m, c + cv::Point(r / 2, 0), c + cv::Point(-r / 2, 0), kWhite, w, cv::LINE_AA);
    cv::line(m, c + cv::Point(-r / 2, 0), c + cv::Point(0, -r / 2), kWhite, w, cv::LINE_AA);
    cv::line(m, c + cv::Point(-r / 2, 0), c + cv::Point(0, r / 2), kWhite, w, cv::LINE_AA);
}

// A small perforated stamp: the button that plays a stamp's demonstration.
void stampMark(cv::Mat& m, cv::Point c, int r) {
    const int h = r * 11 / 20;
    cv::rectangle(m, cv::Rect(c.x - h, c.y - h, 2 * h, 2 * h), kWhite, cv::FILLED, cv::LINE_AA);
    const cv::Scalar face = m.at<cv::Vec4b>(2, m.cols / 2);
    for (int k = -1; k <= 1; ++k)
        for (const cv::Point& edge :
             {cv::Point(c.x + k * h * 2 / 3, c.y - h), cv::Point(c.x + k * h * 2 / 3, c.y + h),
              cv::Point(c.x - h, c.y + k * h * 2 / 3), cv::Point(c.x + h, c.y + k * h * 2 / 3)})
            cv::circle(m, edge, std::max(2, h / 5), face, cv::FILLED, cv::LINE_AA);
    const std::vector<cv::Point> play{c + cv::Point(-h / 3, -h / 2), c + cv::Point(-h / 3, h / 2),
                                      c + cv::Point(h / 2, 0)};
    cv::fillConvexPoly(m, play, face, cv::LINE_AA);
}

// The bubble's filter: white, clearest in the middle and densest at the edges, so with its Image's
// blue tint and alpha the view behind stays seen through it.
cv::Mat filterVeil(int width, int height) {
    cv::Mat m(height, width, CV_8UC4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x - width / 2.0) / (width / 2.0), dy = (y - height / 2.0) / (height / 2.0);
            const double d = std::min(1.0, std::sqrt(dx * dx + dy * dy) / std::numbers::sqrt2);
            const double ripple = 0.06 * std::sin(18.0 * d + 3.0 * dx);
            const double alpha = std::clamp(0.45 + 0.55 * d * d + ripple, 0.0, 1.0);
            m.at<cv::Vec4b>(y, x) = cv::Vec4b(255, 255, 255, static_cast<std::uint8_t>(alpha * 255));
        }
    return m;
}

// A line of text centred in a clear picture, shaped and drawn by the font the screens use.
runtime::Result<cv::Mat> textLine(runtime::ui::FontFace& font, std::string_view utf8, int width, int height,
                                  int pixels, const cv::Scalar& colour) {
    const std::u32string text = runtime::ui::BoundedText::decode(utf8);
    std::vector<runtime::ui::ShapedGlyph> glyphs;
    font.shape(text, pixels, glyphs);
    float advance = 0;
    for (const auto& g : glyphs) advance += g.advance;
    if (advance > width) return runtime::Error{"the caption is wider than its picture"};
    const runtime::ui::LineMetrics metrics = font.metrics(pixels);
    cv::Mat m(height, width, CV_8UC4, cv::Scalar(colour[0], colour[1], colour[2], 0));
    float pen = (width - advance) / 2;
    const float baseline = (height - metrics.lineHeight) / 2 + metrics.ascender;
    runtime::ui::GlyphBitmap bitmap;
    for (const auto& g : glyphs) {
        if (font.render(g.glyph, pixels, bitmap))
            for (int y = 0; y < bitmap.height; ++y)
                for (int x = 0; x < bitmap.width; ++x) {
                    const int px = static_cast<int>(pen + g.offsetX) + bitmap.left + x;
                    const int py = static_cast<int>(baseline - g.offsetY) - bitmap.top + y;
                    if (px < 0 || py < 0 || px >= width || py >= height) continue;
                    auto& alpha = m.at<cv::Vec4b>(py, px)[3];
                    alpha = std::max(alpha, bitmap.coverage[static_cast<std::size_t>(y * bitmap.width + x)]);
                }
        pen += g.advance;
    }
    return m;
}

runtime::Result<cv::Mat> readDesign(const std::filesystem::path& file) {
    auto bytes = runtime::readFileBytes(file, 16u << 20);
    if (!bytes) return bytes.error();
    auto picture = runtime::PictureDecoder::decodePng(*bytes);
    if (!picture) return runtime::Error{file.string() + ": " + picture.error().message};
    return cv::Mat(picture->height, picture->width, CV_8UC4, picture->rgba.data()).clone();
}

runtime::Result<void> write(const cv::Mat& rgba, const std::filesystem::path& file) {
    runtime::Picture picture{rgba.cols, rgba.rows, std::vector<std::uint8_t>(rgba.datastart, rgba.dataend)};
    return runtime::writePngFile(file, picture);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvena_sprite_painter STAMP_DESIGNS OUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path designs = argv[1], out = argv[2];
    // The printed designs, in the order of the calendar's pages.
    const char* const kDesigns[] = {"Luna",    "Catedral",  "Palacio",       "Astronauta", "Mirtel",
                                    "Navidad", "Caldereta", "ValoresTiempo", "Magdalena"};
    std::map<std::string, cv::Mat> printed;
    for (const char* name : kDesigns) {
        auto read = readDesign(designs / (std::string(name) + ".png"));
        if (!read) {
            std::fprintf(stderr, "tarvena_sprite_painter: %s\n", read.error().message.c_str());
            return 1;
        }
        printed[name] = std::move(*read);
    }
    std::vector<std::pair<std::string, cv::Mat>> pictures;
    using Painter = std::function<void(cv::Mat&)>;
    auto showing = [&](const char* name) -> Painter {
        return [&, name](cv::Mat& p) { design(p, printed[name]); };
    };
    const std::pair<Painter, const char*> gallery[] = {{lighthouse, "0,70"},
                                                       {bridge, "0,85"},
                                                       {lynx, "1,50"},
                                                       {almond, "0,70"},
                                                       {tram, "1,00"},
                                                       {showing("Luna"), "1,50"},
                                                       {showing("Catedral"), "1,50"},
                                                       {showing("ValoresTiempo"), "1,50"},
                                                       {showing("Magdalena"), "1,50"}};
    int number = 1;
    for (const auto& [paint, value] : gallery)
        pictures.emplace_back("galeria_sello0" + std::to_string(number++) + ".png",
                              galleryStamp(paint, value));
    number = 1;
    for (const char* name : kDesigns)
        pictures.emplace_back("calendario0" + std::to_string(number++) + ".png",
                              uprightStamp(printed[name], name));
    pictures.emplace_back("galeria_portada.png",
                          galleryStamp(
                              [](cv::Mat& p) {
                                  gradient(p, rgb(30, 80, 150), rgb(90, 150, 210));
                                  text(p, "GALERIA", {108, 70}, 1.1, rgb(255, 255, 255), 2);
                                  text(p, "9 sellos", {108, 118}, 0.9, rgb(255, 230, 150), 2);
                              },
                              ""));
    // The language buttons show the chosen language in colour and the other in grey; the torch's
    // button lights up while the torch is on.
    const cv::Scalar blue = rgb(15, 84, 153), grey = rgb(140, 140, 145);
    pictures.emplace_back("boton_esp_color.png",
                          buttonFace(192, 144, blue, {rgb(200, 20, 30), rgb(250, 200, 0), rgb(200, 20, 30)}));
    pictures.emplace_back(
        "boton_ing_color.png",
        buttonFace(192, 144, blue, {rgb(200, 20, 40), rgb(250, 250, 250), rgb(20, 40, 140)}));
    pictures.emplace_back("boton_gris.png", buttonFace(192, 144, grey));
    pictures.emplace_back("flash_off.png", buttonFace(416, 144, blue));
    pictures.emplace_back("flash_on.png", buttonFace(416, 144, rgb(235, 150, 20)));
    pictures.emplace_back("tarifa_a.png", badge("A", rgb(200, 40, 50)));
    pictures.emplace_back("tarifa_a2.png", badge("A2", rgb(220, 110, 30)));
    pictures.emplace_back("tarifa_b.png", badge("B", rgb(30, 120, 60)));
    pictures.emplace_back("tarifa_c.png", badge("C", rgb(40, 80, 170)));
    pictures.emplace_back("tarifa_sin.png", badge("-", rgb(150, 150, 150)));
    pictures.emplace_back("sello_sin_imagen.png", galleryStamp(
                                                      [](cv::Mat& p) {
                                                          p.setTo(rgb(225, 225, 225));
                                                          text(p, "?", {108, 88}, 3.0, rgb(150, 150, 150), 6);
                                                      },
                                                      ""));
    // The faces laid out at 96 x 160 (the calendar's page turners), 80 x 80 (close), 260 x 88,
    // 180 x 80 and 420 x 88 (the gallery's labelled buttons), painted at twice that.
    pictures.emplace_back("calendario_izq.png", pageArrow(192, 320, blue, -1));
    pictures.emplace_back("calendario_der.png", pageArrow(192, 320, blue, 1));
    pictures.emplace_back("cerrar_panel.png", closeCross(160, blue));
    pictures.emplace_back("boton_cerrar.png", closeCross(160, blue));
    pictures.emplace_back("boton_ver_video.png", markedFace(520, 176, blue, playMark));
    pictures.emplace_back("boton_volver.png", markedFace(360, 160, blue, backMark));
    pictures.emplace_back("boton_demo_sello.png", markedFace(840, 176, blue, stampMark));
    pictures.emplace_back("fondo_panel.png", panelBackground(672, 696));
    pictures.emplace_back("tutorial_panel.png", panelBackground(600, 640));
    pictures.emplace_back("tutorial_mano.png", pointingHand(256));
    pictures.emplace_back("filtro_azul.png", filterVeil(180, 320));
    auto font = runtime::ui::FontFace::open(runtime::ui::FontFace::defaultFile());
    if (!font) {
        std::fprintf(stderr, "tarvena_sprite_painter: %s\n", font.error().message.c_str());
        return 1;
    }
    auto caption = textLine(**font, "Así cobran vida los sellos", 1040, 160, 64, rgb(15, 84, 153));
    if (!caption) {
        std::fprintf(stderr, "tarvena_sprite_painter: %s\n", caption.error().message.c_str());
        return 1;
    }
    pictures.emplace_back("tutorial_texto.png", std::move(*caption));
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const auto& [file, picture] : pictures)
        if (auto written = write(picture, out / file); !written) {
            std::fprintf(stderr, "tarvena_sprite_painter: %s\n", written.error().message.c_str());
            return 1;
        }
    return 0;
}
