/*
 * Writes byte counts as short texts in B, KB or MB; the three public functions differ only in the
 * words Format puts around the number.
 */
#include "launcher/net/SizeText.h"

#include <cstdio>

namespace {

std::string Format(const char* prefix, std::int64_t bytes, const char* perSecond) {
    char text[64];
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%s%lldB%s", prefix, static_cast<long long>(bytes),
                      perSecond);
    } else if (bytes <= 1048576) {
        // 1536 gives "1.50KB" and 1048576 gives "1024.00KB"; one byte more moves on to "1.00MB".
        std::snprintf(text, sizeof text, "%s%.2fKB%s", prefix, bytes / 1024.0, perSecond);
    } else {
        std::snprintf(text, sizeof text, "%s%.2fMB%s", prefix, bytes / 1048576.0, perSecond);
    }
    return text;
}

}  // namespace

std::string FileSizeText(int bytes) { return Format("文件大小:", bytes, ""); }

std::string SpeedText(int bytesPerSecond) { return Format("下载速度:", bytesPerSecond, "/S"); }

std::string AmountText(std::int64_t bytes) { return Format("", bytes, ""); }
