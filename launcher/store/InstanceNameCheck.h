#pragma once

#include <string>

#include "common/ProgramFolder.h"

// Why the add and rename dialogs refuse a name, in the words they show under the name
// field, so the player learns what to type instead of seeing the dialog stay open.

inline constexpr const char* kInstanceNameEmpty = "请输入实例名称。";
inline constexpr const char* kInstanceNameTaken = "已有同名的实例，请换一个名称。";
inline constexpr const char* kInstanceNameUnsafe =
    "这个名称不能用作文件夹名：不能以 / 开头，不能含 ..、控制字符或首尾空格。";
inline constexpr const char* kInstanceNameUnchanged = "新名称与原来的名称相同，请输入另一个名称。";
inline constexpr const char* kInstanceNotSaved = "无法保存实例列表，请确认启动器文件夹可以写入。";
inline constexpr const char* kInstanceNotRenamed =
    "无法重命名：实例文件夹无法改名或实例列表无法保存。请关闭游戏后重试。";

// The text that says why name cannot be given to an instance (a new one, or the one now
// called currentName when renaming); empty when the name can be used.
std::string InstanceNameProblem(const std::string& name, const std::string& currentName = {},
                                const std::string& programFolder = GetProgramFolder());
