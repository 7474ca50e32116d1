#pragma once

#include <string>

// "文件大小:" and "下载速度:" texts: bytes below 1024 (negative too), KB up to and including
// 1 MiB, MB above, with two decimals.
std::string FileSizeText(int bytes);
std::string SpeedText(int bytesPerSecond);
