/*
 * Turns the marked lines of a game's logs into a cause, advice and the lines that prove it. A
 * static table pairs search texts with wording and an optional detail function; ExplainCrash walks
 * it from the top, gathers the lines of all logs that match a rule and stops at the first rule
 * that fits. The detail function pulls names or numbers out of those lines with Between and
 * LeadingNumber. CrashMarkers hands the same search texts to the log reader, so the logs must be
 * read with them before a rule can match. When no rule fits, Fallback picks lines from the start
 * or the end of the logs.
 */
#include "launcher/crash/CrashRules.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

using Lines = std::vector<std::string>;

// The text between before and after in line (to its end when after is empty); nothing
// when before does not occur.
std::optional<std::string> Between(std::string_view line, std::string_view before,
                                   std::string_view after) {
    const std::size_t start = line.find(before);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = line.substr(start + before.size());
    // When after does not occur, find gives npos and substr keeps the whole rest. A result
    // therefore does not prove that after was there; a caller that depends on it must check, as
    // WrongLoaderDetail does.
    if (!after.empty()) {
        rest = rest.substr(0, rest.find(after));
    }
    return std::string(rest);
}

// Reads the number at the very start and ignores what follows, so "61.0), this" gives 61. Leading
// spaces are not skipped, and text without a number or a value too large for int gives nothing
// rather than 0.
std::optional<int> LeadingNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end != text.data() ? std::optional<int>(value) : std::nullopt;
}

// Cuts at the last slash of either kind, because the paths come from log text and may use
// backslashes; a bare name comes back unchanged.
std::string FileName(std::string path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Up to a few distinct findings, one per line of the detail.
std::string Listing(Lines items) {
    constexpr std::size_t kShown = 5;
    // Keeps the order of first appearance, so the entries shown are the earliest found.
    Lines distinct;
    for (std::string& item : items) {
        if (!item.empty() && std::find(distinct.begin(), distinct.end(), item) == distinct.end()) {
            distinct.push_back(std::move(item));
        }
    }
    std::string text;
    for (std::size_t i = 0; i < distinct.size() && i < kShown; ++i) {
        text += (text.empty() ? "" : "\n") + distinct[i];
    }
    // Seven distinct findings give five rows and this mark; exactly five give no mark.
    if (distinct.size() > kShown) {
        text += "\n……";
    }
    return text;
}

// Applies finder to every matched line and lists what it found.
template <typename Finder>
std::string ListEach(const Lines& lines, Finder finder) {
    // A line the finder cannot read is left out. When no line yields anything the result is empty,
    // and ExplainCrash then adds no detail.
    Lines found;
    for (const std::string& line : lines) {
        if (std::optional<std::string> item = finder(line)) {
            found.push_back(std::move(*item));
        }
    }
    return Listing(std::move(found));
}

// Uses the launch setting alone and leaves the matched lines unread; at 0 there is no figure to
// name.
std::string MemoryDetail(const Lines&, const CrashContext& context) {
    if (context.maxMemoryMb > 0) {
        return "当前最大内存为 " + std::to_string(context.maxMemoryMb) + " MB。";
    }
    return "当前内存由启动器自动分配。";
}

std::string HeapReserveDetail(const Lines& lines, const CrashContext& context) {
    std::string text;
    for (const std::string& line : lines) {
        // "enough space for 2097152KB object heap" gives 2097152, shown as 2048 MB. Without a
        // number in that place LeadingNumber gives nothing and the search goes on with the next
        // line.
        if (const auto kb = Between(line, "enough space for ", "KB")) {
            if (const auto value = LeadingNumber(*kb)) {
                text = "游戏要求 " + std::to_string(*value / 1024) + " MB 内存。";
                break;
            }
        }
    }
    // Independent of the sentence above: either may be absent, and with both absent the detail
    // stays empty.
    if (context.systemMemoryMb > 0) {
        text += "本机共有 " + std::to_string(context.systemMemoryMb) + " MB 内存。";
    }
    return text;
}

// Class file versions count on from Java 1.0's 44: 52 is Java 8, 61 Java 17, 65 Java 21.
std::optional<int> JavaOfClassVersion(std::string_view line, std::string_view before) {
    const auto version = Between(line, before, "");
    const auto major = version ? LeadingNumber(*version) : std::nullopt;
    // 61 gives 17; 44 and below are refused, so the result is at least 1.
    return major && *major > 44 ? std::optional<int>(*major - 44) : std::nullopt;
}

std::string JavaVersionDetail(const Lines& lines, const CrashContext&) {
    for (const std::string& line : lines) {
        // One line can carry both numbers: "class file version 61.0" and "class file versions up
        // to 52.0" give needed 17 and present 8. The space after "version" keeps the first search
        // from hitting the plural.
        const auto needed = JavaOfClassVersion(line, "class file version ");
        const auto legacy = JavaOfClassVersion(line, "Unsupported major.minor version ");
        const auto present = JavaOfClassVersion(line, "class file versions up to ");
        // A line that names no needed version is passed over; the first one that does decides the
        // whole text.
        if (needed || legacy) {
            std::string text =
                "这个版本至少需要 Java " + std::to_string(needed ? *needed : *legacy);
            if (present) {
                text += "，当前使用的是 Java " + std::to_string(*present);
            }
            return text + "。";
        }
    }
    return {};
}

std::string WrongGameVersionDetail(const Lines& lines, const CrashContext&) {
    return ListEach(lines, [](const std::string& line) -> std::optional<std::string> {
        // Fabric's wording has the asking mod near the start of the line. Other lines are tried as
        // Forge's, where it follows the minecraft ID.
        if (line.find("(minecraft), but only the wrong version") != std::string::npos) {
            return Between(line, "Mod '", "'");
        }
        return Between(line, "Mod ID: 'minecraft', Requested by: '", "'");
    });
}

// Fabric: " - Mod 'A' (a) 1.0 requires any version of b, which is missing!"; Forge:
// "Mod ID: 'b', Requested by: 'a', Expected range: '[1,)', Actual version: '[MISSING]'".
std::string DependencyDetail(const Lines& lines, const CrashContext&) {
    return ListEach(lines, [](const std::string& line) -> std::optional<std::string> {
        const auto requester = Between(line, "Mod '", "'");
        const auto wanted = Between(line, " requires ", "");
        // The text after " requires " still ends with the reason, which is cut off below: npos is
        // the largest value, so min picks whichever phrase occurs first, and with neither the text
        // stays whole. The Fabric line above gives "A 需要 any version of b".
        if (requester && wanted) {
            return *requester + " 需要 " +
                   wanted->substr(0, std::min(wanted->find(", which"), wanted->find(", but")));
        }
        const auto mod = Between(line, "Mod ID: '", "'");
        const auto by = Between(line, "Requested by: '", "'");
        const auto range = Between(line, "Expected range: '", "'");
        const auto actual = Between(line, "Actual version: '", "'");
        // All four parts must be there, or the sentence would have gaps. The Forge line above
        // gives "a 需要 b [1,)（未安装）".
        if (mod && by && range && actual) {
            const std::string present = *actual == "[MISSING]" ? "未安装" : "现有 " + *actual;
            return *by + " 需要 " + *mod + " " + *range + "（" + present + "）";
        }
        return std::nullopt;
    });
}

std::string WrongLoaderDetail(const Lines& lines, const CrashContext&) {
    return ListEach(lines, [](const std::string& line) -> std::optional<std::string> {
        for (const std::string_view after : {" has been ignored", " is not a valid mod file"}) {
            // Between would take the rest of the line when after is missing, so the second check
            // makes sure the phrase occurs. Without it the first phrase would win for every line
            // with "File ", and the tail of an "is not a valid mod file" line would pass as part
            // of the name.
            if (auto file = Between(line, "File ", after);
                file && line.find(after) != std::string::npos) {
                return FileName(*file);
            }
        }
        return std::nullopt;
    });
}

std::string MixinDetail(const Lines& lines, const CrashContext&) {
    return ListEach(lines, [](const std::string& line) -> std::optional<std::string> {
        // The wordings are tried in turn and one line gives at most one name. The last gives the
        // name of the mixin config instead: "Mixin apply failed foo.mixins.json" shows foo.
        if (auto mod = Between(line, " from mod ", "]")) {
            return "模组：" + *mod;
        }
        if (auto mod = Between(line, "Mixin apply for mod ", " ")) {
            return "模组：" + *mod;
        }
        if (auto config = Between(line, "Mixin apply failed ", ".mixins.json")) {
            return "模组：" + *config;
        }
        return std::nullopt;
    });
}

std::string DuplicateDetail(const Lines& lines, const CrashContext&) {
    return ListEach(lines, [](const std::string& line) -> std::optional<std::string> {
        const auto mod = Between(line, "Mod ID: '", "'");
        const auto files = Between(line, "from mod files: ", "");
        // Both parts are required, so a line that only announces duplicates adds nothing to the
        // detail, though it still counts as a match.
        return mod && files ? std::optional<std::string>(*mod + "：" + *files) : std::nullopt;
    });
}

std::string ConfigDetail(const Lines& lines, const CrashContext&) {
    return ListEach(lines, [](const std::string& line) -> std::optional<std::string> {
        const auto file = Between(line, "Failed loading config file ", " ");
        return file ? std::optional<std::string>("配置文件：" + *file) : std::nullopt;
    });
}

// One row of the rule table: a line holding any needle shows the cause (when alsoNeeds is
// set, only if some line of the logs holds it too). The detail names what the lines say in
// particular, such as the mod or the Java version.
struct CrashRule {
    CrashCause cause;
    // Plain, case-sensitive substrings. Each needs at least two characters, because the log
    // reader's MarkerFinder groups them by their first two.
    std::vector<std::string_view> needles;
    // May stand on another line, or in another log, than the needle.
    std::string_view alsoNeeds;
    const char* title;
    const char* explanation;
    const char* fix;
    // Null when there is nothing particular to add. It gets every distinct matched line, not just
    // those shown, and may return an empty text.
    std::string (*detail)(const Lines& matched, const CrashContext& context);
};

// The order matters where one log shows several causes: the one that makes the others
// follow comes first (a 32-bit Java before its failed heap reservation, the game version
// before the dependencies it breaks).
const std::vector<CrashRule>& Rules() {
    // Some lines fit more than one rule, so moving a row changes the answer: a line with
    // "(minecraft), but only the wrong version" also holds a needle of kModDependency and would be
    // reported as a dependency problem if that row came first. The views point at string literals,
    // so they stay valid while the program runs.
    static const std::vector<CrashRule> rules = {
        {CrashCause::kJava32Bit,
         {"exceeds the maximum representable size"},
         {},
         "使用了 32 位 Java",
         "32 位 Java 只能使用很少的内存，无法按设置的大小启动游戏。",
         "请安装 64 位 Java，并在设置中选择它。",
         nullptr},
        {CrashCause::kJava32Bit,
         {"Client VM"},
         "Could not reserve enough space",
         "使用了 32 位 Java",
         "32 位 Java 无法申请设置的内存大小。",
         "请安装 64 位 Java，并在设置中选择它。",
         nullptr},
        {CrashCause::kHeapTooLargeForSystem,
         {"Could not reserve enough space", "insufficient memory for the Java Runtime"},
         {},
         "系统内存不足",
         "设置的最大内存超过了本机当前可用的内存，Java 无法启动。",
         "请在设置中调低最大内存，或关闭其他占用内存的程序后重试。",
         HeapReserveDetail},
        {CrashCause::kOutOfMemory,
         {"java.lang.OutOfMemoryError"},
         {},
         "游戏内存不足",
         "游戏使用的内存超过了分配给它的最大内存。",
         "请在设置中调高最大内存（模组较多时建议 4096 MB 以上），或减少模组和材质包。",
         MemoryDetail},
        {CrashCause::kJavaTooOld,
         {"UnsupportedClassVersionError", "Unsupported major.minor version"},
         {},
         "Java 版本过低",
         "游戏或模组需要更新版本的 Java 才能运行。",
         "请安装所需版本的 Java，并在设置中选择它。",
         JavaVersionDetail},
        {CrashCause::kJavaTooNewForForge,
         {"cannot be cast to class java.net.URLClassLoader",
          "cannot be cast to java.base/java.net.URLClassLoader"},
         {},
         "Java 版本过高",
         "旧版 Forge（1.16.5 及更早）只能在 Java 8 上运行。",
         "请安装 Java 8，并在设置中选择它。",
         nullptr},
        {CrashCause::kWrongGameVersion,
         {"(minecraft), but only the wrong version", "Mod ID: 'minecraft', Requested by"},
         {},
         "模组与游戏版本不符",
         "有模组是为其他 Minecraft 版本制作的。",
         "请删除这些模组，或换成适合当前游戏版本的版本。",
         WrongGameVersionDetail},
        {CrashCause::kDuplicateMods,
         {"Found duplicate mods", "from mod files: ", "DuplicateModsFoundException",
          "fml.modloading.dupedmod"},
         {},
         "模组重复",
         "同一个模组被安装了多次，或两个模组互相替代。",
         "请在 mods 文件夹中只保留其中一个。",
         DuplicateDetail},
        {CrashCause::kModDependency,
         {"which is missing!", "Actual version: '", "Missing mandatory dependencies",
          "but only the wrong version"},
         {},
         "缺少前置模组或版本不兼容",
         "有模组需要的前置模组没有安装，或版本不匹配。",
         "请安装或更新下列模组所需的前置模组。",
         DependencyDetail},
        {CrashCause::kMixinFailure,
         {"Mixin apply for mod", "Mixin apply failed", "FAILED during APPLY",
          "MixinTransformerError"},
         {},
         "模组注入（Mixin）失败",
         "有模组无法修改游戏代码，通常是模组与游戏或其他模组版本不兼容。",
         "请更新或删除下列模组。",
         MixinDetail},
        {CrashCause::kWrongLoader,
         {"has been ignored - it is invalid", "is not a valid mod file"},
         {},
         "模组与加载器不符",
         "有模组是为其他加载器（如 Fabric 与 Forge）制作的。",
         "请删除这些模组，或换成当前加载器的版本。",
         WrongLoaderDetail},
        {CrashCause::kLoaderIncomplete,
         {"ClassNotFoundException: cpw.mods", "ClassNotFoundException: net.minecraftforge",
          "ClassNotFoundException: net.fabricmc",
          "ClassNotFoundException: net.minecraft.launchwrapper",
          "Could not find or load main class", "NoClassDefFoundError: cpw/mods"},
         {},
         "加载器安装不完整",
         "模组加载器（Forge/Fabric）的文件缺失或损坏。",
         "请重新安装这个版本的加载器，或删除该版本后重新下载。",
         nullptr},
        {CrashCause::kNativesMissing,
         {"UnsatisfiedLinkError", "Failed to locate library"},
         {},
         "缺少本地库",
         "游戏需要的本地库（如 LWJGL）没有找到或无法加载。",
         "请删除该版本的 natives 文件夹后重新启动游戏，让启动器重新下载。",
         nullptr},
        {CrashCause::kGraphicsDriver,
         {"GLFW error", "Pixel format not accelerated", "No OpenGL context",
          "Could not create context", "does not appear to support OpenGL"},
         {},
         "显卡驱动问题",
         "游戏无法创建 OpenGL 窗口，显卡驱动缺失、过旧或不支持。",
         "请安装或更新显卡驱动；笔记本请让游戏使用独立显卡。",
         nullptr},
        {CrashCause::kConfigUnreadable,
         {"Failed loading config file", "ConfigLoadingException",
          "nightconfig.core.io.ParsingException"},
         {},
         "配置文件损坏",
         "有模组的配置文件无法读取。",
         "请删除 config 文件夹中对应的文件，游戏会重新生成。",
         ConfigDetail},
        {CrashCause::kWorldUnreadable,
         {"Loading NBT data", "Exception reading", "Failed to read chunk",
          "Unexpected end of ZLIB input stream"},
         {},
         "存档无法读取",
         "存档文件（level.dat 或区块）已损坏。",
         "请用存档的备份恢复（level.dat_old 或存档备份），再重新进入。",
         nullptr},
    };
    return rules;
}

// Lines that start the story of an unknown crash.
bool IsMeaningful(std::string_view line) {
    // Matches parts of words and heeds case: "NullPointerException" counts, a lower-case "error"
    // does not.
    for (const std::string_view word : {"Exception", "Error", "Caused by", "Description:"}) {
        if (line.find(word) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// Leaves the cause at its default, kUnknown.
CrashExplanation Fallback(const std::vector<LogExcerpt>& logs) {
    constexpr std::size_t kShown = 8;
    CrashExplanation explanation;
    explanation.title = "未能识别的崩溃";
    explanation.explanation = "没有找到已知的崩溃原因，以下是日志中最先出现的错误。";
    explanation.fix = "请导出诊断信息，发给模组作者或在社区求助。";
    // The limit is shared by all logs in the order given, so the first log can take all eight
    // places.
    for (const LogExcerpt& log : logs) {
        for (const std::string& line : log.head) {
            if (explanation.keyLines.size() < kShown && IsMeaningful(line)) {
                explanation.keyLines.push_back(line);
            }
        }
    }
    if (explanation.keyLines.empty()) {
        // No error line at all: the end of the last output says the most.
        for (auto log = logs.rbegin(); log != logs.rend() && explanation.keyLines.empty(); ++log) {
            // Going backwards, the loop ends at the first log whose tail has a line with text, so
            // the tails of two logs are never mixed.
            for (const std::string& line : log->tail) {
                if (!line.empty()) {
                    explanation.keyLines.push_back(line);
                }
            }
            // Keeps the last eight: of 20 lines the first 12 go. The size check keeps end() -
            // kShown inside the list.
            if (explanation.keyLines.size() > kShown) {
                explanation.keyLines.erase(explanation.keyLines.begin(),
                                           explanation.keyLines.end() - kShown);
            }
        }
    }
    return explanation;
}

bool Holds(std::string_view line, const std::vector<std::string_view>& needles) {
    return std::any_of(needles.begin(), needles.end(), [&](std::string_view needle) {
        return line.find(needle) != std::string_view::npos;
    });
}

}  // namespace

const std::vector<std::string_view>& CrashMarkers() {
    // Built once, on the first call. A text may occur twice, as a needle and as another rule's
    // alsoNeeds, which does not change what the reader keeps.
    static const std::vector<std::string_view> markers = [] {
        std::vector<std::string_view> all;
        for (const CrashRule& rule : Rules()) {
            all.insert(all.end(), rule.needles.begin(), rule.needles.end());
            // ExplainCrash looks for this text in the marked lines only, so the reader must keep
            // lines that hold it even when no needle does.
            if (!rule.alsoNeeds.empty()) {
                all.push_back(rule.alsoNeeds);
            }
        }
        return all;
    }();
    return markers;
}

CrashExplanation ExplainCrash(const std::vector<LogExcerpt>& logs, const CrashContext& context) {
    constexpr std::size_t kKeyLines = 8;
    // The rules are the outer loop, so a higher rule that matches in the last log beats a lower
    // one that matches in the first.
    for (const CrashRule& rule : Rules()) {
        Lines matched;
        bool alsoFound = rule.alsoNeeds.empty();
        for (const LogExcerpt& log : logs) {
            for (const std::string& line : log.marked) {
                // Checked on every marked line, before and apart from the needles. With an empty
                // alsoNeeds it is true from the start.
                alsoFound = alsoFound || line.find(rule.alsoNeeds) != std::string::npos;
                // A line already gathered is skipped, so an error written to several logs in the
                // same words takes one place.
                if (Holds(line, rule.needles) &&
                    std::find(matched.begin(), matched.end(), line) == matched.end()) {
                    matched.push_back(line);
                }
            }
        }
        if (matched.empty() || !alsoFound) {
            continue;
        }
        CrashExplanation explanation{rule.cause, rule.title, rule.explanation, rule.fix, {}};
        if (rule.detail != nullptr) {
            // Runs before the list is cut and moved away below, so a mod named only in the ninth
            // line can still be listed.
            const std::string detail = rule.detail(matched, context);
            if (!detail.empty()) {
                explanation.explanation += "\n" + detail;
            }
        }
        // The min matters: a plain resize to eight would pad a shorter list with empty lines.
        matched.resize(std::min(matched.size(), kKeyLines));
        explanation.keyLines = std::move(matched);
        return explanation;
    }
    return Fallback(logs);
}
