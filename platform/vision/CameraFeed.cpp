/*
 * Opens a recording as either a sorted list of picture files or an OpenCV video, and hands out its
 * frames one at a time as RGBA. open picks the source, and whether video_ is set then decides
 * which path next takes. An empty optional marks the end, while an error concerns one frame and
 * the caller may go on calling next.
 */
#include "platform/vision/CameraFeed.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "platform/files/FileReader.h"
#include "platform/image/PictureDecoder.h"

namespace runtime {

namespace {

bool isPicture(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

// "frame12.png" before "frame100.png": by the number in the name, then by the name.
std::pair<long long, std::string> orderOf(const std::filesystem::path& p) {
    const std::string stem = p.stem().string();
    // Names without digits keep -1 and sort before numbered ones. The last run of digits counts:
    // in "cam2_frame12" last is 11 and first is 10, which gives 12.
    long long number = -1;
    auto last = stem.find_last_of("0123456789");
    if (last != std::string::npos) {
        auto first = stem.find_last_not_of("0123456789", last);
        first = first == std::string::npos ? 0 : first + 1;
        // Eighteen digits fit a long long, so stoll cannot overflow; longer runs are cut to their
        // first 18, and ties fall to the file name.
        const std::string digits = stem.substr(first, std::min<std::size_t>(last - first + 1, 18));
        number = std::stoll(digits);
    }
    return {number, p.filename().string()};
}

}  // namespace

Result<CameraFeed> CameraFeed::open(const std::filesystem::path& source) {
    const std::string cannot = "cannot read " + source.string() + ": ";
    CameraFeed feed;
    std::error_code ec;
    if (std::filesystem::is_directory(source, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(source, ec))
            if (entry.is_regular_file() && isPicture(entry.path())) feed.files_.push_back(entry.path());
        if (ec) return Error{cannot + ec.message(), ec.value()};
        std::sort(feed.files_.begin(), feed.files_.end(),
                  [](const auto& a, const auto& b) { return orderOf(a) < orderOf(b); });
        if (feed.files_.empty()) return Error{cannot + "it holds no .jpg or .png pictures"};
        return feed;
    }
    if (!std::filesystem::is_regular_file(source, ec))
        return Error{cannot + "it is no folder of pictures and no video file"};
    feed.video_ = std::make_unique<cv::VideoCapture>(source.string(), cv::CAP_ANY);
    if (!feed.video_->isOpened()) return Error{cannot + "it is not a video this build can read"};
    feed.fps_ = feed.video_->get(cv::CAP_PROP_FPS);
    // The negated range also turns NaN into 0, along with rates of 1000 and above.
    if (!(feed.fps_ > 0 && feed.fps_ < 1000)) feed.fps_ = 0;
    return feed;
}

// Defaulted here, where cv::VideoCapture is complete: the header only forward-declares it, and
// unique_ptr needs the full type to destroy it.
CameraFeed::CameraFeed(CameraFeed&&) noexcept = default;
CameraFeed& CameraFeed::operator=(CameraFeed&&) noexcept = default;
CameraFeed::~CameraFeed() = default;

Result<std::optional<Picture>> CameraFeed::next() {
    if (video_) {
        cv::Mat bgr;
        if (!video_->read(bgr) || bgr.empty()) return std::optional<Picture>();
        if (bgr.cols > kMaxSide || bgr.rows > kMaxSide || bgr.type() != CV_8UC3)
            return Error{"a video frame larger than " + std::to_string(kMaxSide) +
                         " pixels or not 8-bit colour"};
        Picture p{bgr.cols, bgr.rows, std::vector<std::uint8_t>(static_cast<std::size_t>(bgr.total()) * 4)};
        // rgba borrows p's buffer, four bytes a pixel (1,228,800 for 640 by 480). Its size and
        // type already match the result, so cvtColor fills that buffer instead of allocating
        // another.
        cv::Mat rgba(bgr.rows, bgr.cols, CV_8UC4, p.rgba.data());
        cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
        return std::optional<Picture>(std::move(p));
    }
    if (next_ >= files_.size()) return std::optional<Picture>();
    // Advances before reading, so the next call does not try a failed picture again.
    const auto& file = files_[next_++];
    auto bytes = readFileBytes(file, kMaxPictureBytes);
    if (!bytes) return bytes.error();
    auto decoded = PictureDecoder::decode(*bytes, PictureLimits{kMaxSide});
    if (!decoded) return Error{"cannot read " + file.string() + ": " + decoded.error().message};
    return std::optional<Picture>(std::move(*decoded));
}

}  // namespace runtime
