/*
 * Opens a path as one of three kinds of source and then hands out its frames one by one. open
 * tries a folder, then a single picture, then a video, and fills just one of files_, still_ and
 * video_; next serves whichever is set. A folder is kept as sorted paths and each picture is
 * decoded when its turn comes, so a long recording does not sit in memory.
 */
#include "platform/vision/CameraFeed.h"

#include <algorithm>

#include "platform/files/FileReader.h"

namespace runtime {

namespace {

// Compares in lower case, so ".JPG" counts too. The unsigned char matters because tolower is
// undefined for negative values.
bool isPicture(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

// "frame12.png" before "frame100.png": by the number in the name, then by the name.
std::pair<long long, std::string> orderOf(const std::filesystem::path& p) {
    // Takes the last run of digits in the stem: "cam2_frame12" gives 12. A name without digits
    // keeps -1 and sorts before the numbered ones.
    const std::string stem = p.stem().string();
    long long number = -1;
    auto last = stem.find_last_of("0123456789");
    if (last != std::string::npos) {
        auto first = stem.find_last_not_of("0123456789", last);
        first = first == std::string::npos ? 0 : first + 1;
        // Any 18 digits fit a long long, so cutting the run there keeps stoll from throwing.
        const std::string digits = stem.substr(first, std::min<std::size_t>(last - first + 1, 18));
        number = std::stoll(digits);
    }
    return {number, p.filename().string()};
}

}  // namespace

Result<CameraFeed> CameraFeed::open(const std::filesystem::path& source, const VideoOpener& openVideo,
                                    const PictureNote& note) {
    const std::string cannot = "cannot read " + source.string() + ": ";
    CameraFeed feed;
    feed.note_ = note;
    std::error_code ec;
    if (std::filesystem::is_directory(source, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(source, ec))
            if (entry.is_regular_file() && isPicture(entry.path())) feed.files_.push_back(entry.path());
        // A folder that cannot be opened leaves the list empty as well, so its own error is
        // reported before the one for no pictures.
        if (ec) return Error{cannot + ec.message(), ec.value()};
        std::sort(feed.files_.begin(), feed.files_.end(),
                  [](const auto& a, const auto& b) { return orderOf(a) < orderOf(b); });
        if (feed.files_.empty()) return Error{cannot + "it holds no .jpg or .png pictures"};
        return feed;
    }
    if (!std::filesystem::is_regular_file(source, ec))
        return Error{cannot + "it is no folder of pictures and no video file"};
    // A picture is never a video: it is read by the bounded decoders, not probed as a film.
    if (isPicture(source)) {
        // Decoded at once, so a picture that cannot be read fails here and not at the first frame.
        auto still = readPicture(source, note);
        if (!still) return still.error();
        feed.still_ = std::move(*still);
        return feed;
    }
    if (!openVideo) return Error{cannot + "it is no folder of pictures, and no video can be read here"};
    VideoLimits limits;
    limits.maxSide = kMaxSide;
    auto video = openVideo(source, limits);
    if (!video) return video.error();  // it names the file
    feed.video_ = std::move(*video);
    feed.fps_ = feed.video_->framesPerSecond();
    // Written as a negation so that NaN also becomes 0, the value for no stated rate.
    if (!(feed.fps_ > 0 && feed.fps_ < 1000)) feed.fps_ = 0;
    return feed;
}

CameraFeed::CameraFeed(CameraFeed&&) noexcept = default;
CameraFeed& CameraFeed::operator=(CameraFeed&&) noexcept = default;
CameraFeed::~CameraFeed() = default;

Result<std::optional<Picture>> CameraFeed::next() {
    // A broken video ends with its one error; later calls give no frame.
    if (video_) return video_->next();
    // Hands out a copy each time, so a still picture never runs out.
    if (still_) return std::optional<Picture>(*still_);
    if (next_ >= files_.size()) return std::optional<Picture>();
    // next_ moves on before the result is known, so after an error the next call goes to the
    // following file.
    auto picture = readPicture(files_[next_++], note_);
    if (!picture) return picture.error();
    return std::optional<Picture>(std::move(*picture));
}

Result<Picture> CameraFeed::readPicture(const std::filesystem::path& file, const PictureNote& note) {
    auto bytes = readFileBytes(file, kMaxPictureBytes);
    if (!bytes) return bytes.error();
    PictureLimits limits = pictureLimits();
    // Holds file and note by reference, so these limits must not outlive the call.
    if (note) limits.note = [&](const std::string& line) { note(file.string() + ": " + line); };
    auto decoded = PictureDecoder::decode(*bytes, limits);
    if (!decoded) return Error{"cannot read " + file.string() + ": " + decoded.error().message};
    return decoded;
}

PictureLimits CameraFeed::pictureLimits() {
    PictureLimits limits;
    limits.maxSide = kMaxPhotoSide;
    limits.maxFilePixels = kMaxPhotoPixels;
    limits.maxPixels = std::size_t{kMaxSide} * kMaxSide;
    limits.fitSide = kWorkingSide;
    return limits;
}

}  // namespace runtime
