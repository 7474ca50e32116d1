#pragma once

#include <cstdint>
#include <string>

// "文件大小:" and "下载速度:" texts: bytes below 1024 (negative too), KB up to and including
// 1 MiB, MB above, with two decimals.
std::string FileSizeText(int bytes);
std::string SpeedText(int bytesPerSecond);
// The same units for a count of bytes too large for an int (a whole download): "350.20MB".
std::string AmountText(std::int64_t bytes);
