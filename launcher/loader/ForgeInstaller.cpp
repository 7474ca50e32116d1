/*
 * Installs Forge or NeoForge by doing the work their installer archive describes. InstallForge
 * fetches the archive and hands it to InstallFromForgeInstaller, which picks by the profile's
 * members between the legacy way (one jar and a version file) and the modern way (libraries, then
 * Java steps). An InstallRun carries the paths, the failure text and the set of checked files
 * through the helpers, and a step may run a jar only if it is in that set. The loader's version
 * file is written last, after its libraries are in place.
 */
#include "launcher/loader/ForgeInstaller.h"

#include <json/writer.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "common/FileHash.h"
#include "common/FileUtil.h"
#include "launcher/launch/GameFiles.h"
#include "launcher/launch/Libraries.h"
#include "launcher/loader/LoaderFiles.h"
#include "launcher/loader/ProcessorArguments.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/meta/JsonFields.h"
#include "launcher/meta/VersionDescriptor.h"
#include "launcher/meta/VersionListFetch.h"
#include "launcher/meta/VersionManifest.h"
#include "launcher/net/HttpTransfer.h"
#include "launcher/net/TransferLimits.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/ManualResetEvent.h"
#include "platform/Path.h"
#include "platform/Process.h"

namespace {

using namespace json_fields;

// The installers are 5 to 20 MB; their JSON files a few hundred kB.
constexpr std::int64_t kMaxInstallerBytes = 128 * transfer_limits::kMiB;
constexpr std::uint64_t kMaxProfileBytes = 8 * transfer_limits::kMiB;
// The jars a step runs name their main class in a manifest of a few kB.
constexpr std::uint64_t kMaxManifestBytes = 1 * transfer_limits::kMiB;
// How much of a failed step's output the message shows.
constexpr std::size_t kKeptOutputBytes = 8 * 1024;
constexpr int kShownOutputLines = 12;

// A null cancel pointer means an install that cannot be cancelled.
bool Cancelled(const LoaderInstallContext& context) {
    return context.cancel != nullptr && context.cancel->load() != 0;
}

// The loader's own maven, whose ".sha1" files may vouch for a jar that a step runs.
const std::string& LoaderMaven(LoaderKind kind, const Endpoints& endpoints) {
    return kind == LoaderKind::kForge ? endpoints.sources.forgeMaven
                                      : endpoints.sources.neoforgeMaven;
}

// Loader files are taken from the official source when the mirror is chosen; the game's own files
// still follow the choice in EnsureGameJar.
DownloadSource LoaderSource(DownloadSource source) {
    return source == DownloadSource::kMirror ? DownloadSource::kOfficial : source;
}

// A folder for the installer and what is unpacked from it, removed with everything in
// it when the install ends either way.
class ScratchFolder {
public:
    // Clears what an earlier install left if it was killed before its destructor ran. The folder
    // is not created here.
    explicit ScratchFolder(std::string path) : path_(std::move(path)) {
        platform::RemoveAll(path_);
    }
    ~ScratchFolder() { platform::RemoveAll(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The name depends only on the loader and its version, so a new attempt finds and clears the
// leftovers of the last one. InstallForge adds ".jar" to it for the download, which puts that file
// beside the folder and not in it; inside, ScratchFolder's first clearing would delete the
// installer about to be read.
std::string ScratchPathFor(const LoaderInstallContext& context, const LoaderChoice& choice) {
    return context.gamePath + "/versions/.loader-install-" + std::string(LoaderName(choice.kind)) +
           "-" + choice.loaderVersion;
}

// Looks for the signature of a ZIP's first local file header, so an error page saved under the
// installer's name is turned down before any unpacking. A file shorter than four bytes fails the
// read and is no ZIP either.
bool IsZipFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, sizeof magic) && magic[0] == 'P' && magic[1] == 'K' &&
           magic[2] == '\x03' && magic[3] == '\x04';
}

// One step of the install profile.
struct Processor {
    // This and the class path are maven coordinates, which CheckedJar turns into files.
    std::string jar;
    std::vector<std::string> classpath;
    std::vector<std::string> args;
    // Path and SHA-1 as the profile writes them; RunAndCheckProcessor fills in their placeholders.
    std::vector<std::pair<std::string, std::string>> outputs;
    bool forClient = true;
};

// Reads the steps in the profile's order, which is the order they run in. A member of the wrong
// type throws JsonTypeError, which the caller must catch.
std::vector<Processor> ReadProcessors(const Json::Value& root) {
    std::vector<Processor> processors;
    const Json::Value& list = Array(root, "processors");
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& element = ObjectElement(list, i);
        Processor processor;
        processor.jar = Text(element, "jar");
        const Json::Value& classpath = Array(element, "classpath");
        for (Json::ArrayIndex j = 0; j < classpath.size(); ++j) {
            processor.classpath.push_back(Text(classpath[j]));
        }
        const Json::Value& args = Array(element, "args");
        for (Json::ArrayIndex j = 0; j < args.size(); ++j) {
            processor.args.push_back(Text(args[j]));
        }
        const Json::Value& outputs = Object(element, "outputs");
        if (outputs.isObject()) {
            for (const std::string& key : outputs.getMemberNames()) {
                processor.outputs.emplace_back(key, Text(outputs, key));
            }
        }
        const Json::Value& sides = Array(element, "sides");
        if (sides.size() > 0) {
            // A step that names no sides runs on both. Once sides are named, "client" must be
            // among them: ["server"] gives false, ["client", "server"] gives true.
            processor.forClient = false;
            for (Json::ArrayIndex j = 0; j < sides.size(); ++j) {
                processor.forClient = processor.forClient || Text(sides[j]) == "client";
            }
        }
        processors.push_back(std::move(processor));
    }
    return processors;
}

// The main class a jar's manifest names, or empty.
std::string MainClassOf(const std::string& jarPath) {
    UnpackLimits limits;
    limits.maxItemBytes = kMaxManifestBytes;
    limits.maxTotalBytes = kMaxManifestBytes;
    const auto manifest = ReadArchiveItem(jarPath, "META-INF/MANIFEST.MF", limits);
    if (!manifest) {
        return {};
    }
    static const std::string key = "Main-Class:";
    std::size_t start = 0;
    while (start < manifest->size()) {
        std::size_t end = manifest->find('\n', start);
        if (end == std::string::npos) {
            end = manifest->size();
        }
        std::string line = manifest->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.compare(0, key.size(), key) == 0) {
            std::string name = line.substr(key.size());
            // With nothing but spaces after the key the search gives npos, which min turns into
            // the whole length, so the name becomes empty and the caller reports a missing main
            // class.
            name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
            // A class name is letters, digits, '_', '$' and dots, never an option.
            for (const char c : name) {
                // RunAndCheckProcessor puts the name on the command line without quotes, so a
                // space or a leading "-" here would change what Java is told to do.
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' &&
                    c != '$') {
                    return {};
                }
            }
            return name;
        }
        start = end + 1;
    }
    return {};
}

// The end of the output kept for the message: its last lines.
std::string LastLines(const std::string& output) {
    std::size_t at = output.size();
    while (at > 0 && (output[at - 1] == '\n' || output[at - 1] == '\r')) {
        --at;
    }
    const std::size_t end = at;
    for (int lines = 0; at > 0; --at) {
        if (output[at - 1] == '\n' && ++lines == kShownOutputLines) {
            break;
        }
    }
    return output.substr(at, end - at);
}

enum class RunEnd { kExited, kTimedOut, kCancelled, kNotStarted };

// Runs one command line in the game folder, keeping the end of its output, until it ends,
// the time limit passes or the install is cancelled (then it is killed). A watchdog
// thread, joined before returning, does the killing while this thread reads.
RunEnd RunWithLimits(const std::string& commandLine, const LoaderInstallContext& context,
                     std::string& output, int& exitCode) {
    platform::Process::StartError error;
    const auto process = platform::Process::Start(commandLine, context.gamePath, &error);
    if (!process) {
        // Here output carries the reason the process did not start, which the caller shows in
        // place of the program's own text; exitCode is left as it was.
        output = error.text;
        return RunEnd::kNotStarted;
    }
    platform::ManualResetEvent finished(false);
    std::atomic<int> stoppedBy{0};  // 1: time limit, 2: cancel
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + context.processorTimeLimit;
        // The wait doubles as the pause between checks, so a cancel is noticed within about 100
        // ms, while the end of the process wakes the thread at once.
        while (!finished.WaitFor(std::chrono::milliseconds(100))) {
            const bool late = std::chrono::steady_clock::now() >= deadline;
            if (late || Cancelled(context)) {
                // Set before the kill, so the reason is there once the reading thread sees the
                // process end. If both apply the time limit is recorded, though
                // InstallFromForgeInstaller still reports a cancelled install as cancelled.
                stoppedBy = late ? 1 : 2;
                process->Kill();
                return;
            }
        }
    });
    std::string chunk;
    while (process->ReadOutput(chunk)) {
        output += chunk;
        // Trimmed only beyond twice the kept size: past 16384 bytes the last 8192 stay. At least
        // 8192 new bytes come between two trims, so small chunks do not each move the whole text.
        if (output.size() > 2 * kKeptOutputBytes) {
            output.erase(0, output.size() - kKeptOutputBytes);
        }
    }
    exitCode = process->Wait();
    // The watchdog uses locals of this function by reference, so it must be told to stop and be
    // joined before any return. The join also settles stoppedBy before it is read.
    finished.Set();
    watchdog.join();
    if (stoppedBy == 1) {
        return RunEnd::kTimedOut;
    }
    return stoppedBy == 2 ? RunEnd::kCancelled : RunEnd::kExited;
}

// Everything the steps of one install share.
struct InstallRun {
    // References to the caller's objects, so a run must not outlive the call that made it.
    // InstallFromForgeInstaller fills these fields by position; keep their order in step with it.
    const LoaderChoice& choice;
    const LoaderInstallContext& context;
    std::string installerPath;
    std::string scratch;
    std::string libraryFolder;
    std::set<std::string> checked;  // files whose content matched a stated SHA-1
    std::string failure;

    // Returns false so that a bool helper can fail in one statement; helpers that return an
    // optional call it and then return nullopt. A later call replaces the earlier reason.
    bool Fail(std::string reason) {
        failure = std::move(reason);
        return false;
    }
};

// The item of the installer as text, within the JSON limit.
std::optional<std::string> ReadInstallerJson(const InstallRun& run, const std::string& item) {
    UnpackLimits limits;
    limits.maxItemBytes = kMaxProfileBytes;
    limits.maxTotalBytes = kMaxProfileBytes;
    limits.cancel = run.context.cancel;
    return ReadArchiveItem(run.installerPath, item, limits);
}

// Libraries with no address are made by the installer: those it carries under "maven/"
// are unpacked to their place (checked when a SHA-1 is stated); the rest are the steps'
// outputs.
bool PlaceCarriedLibraries(InstallRun& run, const std::vector<LibraryFile>& files) {
    for (const LibraryFile& file : files) {
        // A library with an address is left to FetchLoaderLibraries.
        if (!file.urls.empty()) {
            continue;
        }
        // Must come before the substr below, which cuts the library folder and its slash off the
        // path: "/g/libraries/a/b.jar" gives "a/b.jar", looked up in the installer as
        // "maven/a/b.jar". It also keeps a path from the profile from writing elsewhere.
        if (!platform::IsPathInside(file.localPath, run.libraryFolder)) {
            return run.Fail("安装器中的库文件路径无效: " + file.fileName);
        }
        const std::string relative = file.localPath.substr(run.libraryFolder.size() + 1);
        // A file left by an earlier install is kept when its hash matches. It still has to enter
        // the checked set, or a step could not run it.
        if (!file.sha1.empty() && FileSha1(file.localPath) == file.sha1) {
            run.checked.insert(platform::NormalizePath(file.localPath));
            continue;
        }
        UnpackLimits limits;
        limits.cancel = run.context.cancel;
        // Failing to unpack is no error yet: a step may be meant to make this file. InstallModern
        // looks for it again after the steps have run.
        if (!ExtractArchiveItem(run.installerPath, "maven/" + relative, file.localPath, limits)) {
            continue;
        }
        // Without a stated SHA-1 the file stays in place but does not enter the checked set, so
        // CheckedJar refuses it if a step wants to run it.
        if (!file.sha1.empty()) {
            if (FileSha1(file.localPath) != file.sha1) {
                // Removed so that the bad file does not stay in the library folder for later use.
                platform::RemoveAll(file.localPath);
                return run.Fail("安装器中的库文件 " + file.fileName + " 校验不符，安装器可能已损坏，请重新安装。");
            }
            run.checked.insert(platform::NormalizePath(file.localPath));
        }
    }
    return true;
}

// The game version's file and client jar, which the steps patch: fetched like a launch
// fetches them when they are not in the game folder.
std::optional<std::string> EnsureGameJar(InstallRun& run) {
    const LoaderInstallContext& context = run.context;
    const std::string& game = run.choice.gameVersion;
    VersionDescriptor descriptor;
    const std::string descriptorPath = VersionDescriptorPath(context.gamePath, game);
    // Reads the version file into descriptor and accepts it only if it is for this very game
    // version. It runs once on what is on disk and, if that fails, again after the fetch.
    const auto load = [&] {
        const auto text = ReadWholeFile(descriptorPath);
        return text && ParseVersionDescriptor(*text, descriptor) && descriptor.id == game;
    };
    if (!load()) {
        if (context.source == DownloadSource::kMirror) {
            RefreshVersionFile(context.gamePath, game, context.endpoints, context.retry,
                               context.cancel);
        } else {
            const VersionListSource list{context.endpoints,
                                         VersionListPath(context.gamePath, context.source),
                                         std::chrono::milliseconds(0), context.source};
            // The results of this fetch and the ones around it are not looked at: whichever fails,
            // the second load() finds no usable file and reports it.
            FetchVersionList(list, context.cancel);
            const auto listed = ListedVersion(list.localPath, game);
            if (listed) {
                FetchPublishedFile(descriptorPath,
                                   CandidateUrls(listed->url, context.source, context.endpoints),
                                   listed->sha1, -1, transfer_limits::kVersionFile, context.retry,
                                   context.cancel);
            }
        }
        if (!load()) {
            run.Fail("无法获取游戏版本 " + game + " 的版本文件，请检查网络连接后再试。");
            return std::nullopt;
        }
    }
    const std::string jarPath = ClientJarPath(context.gamePath, game);
    const TransferLimit limit{transfer_limits::kUndeclaredGameFile,
                              transfer_limits::TimeFor(transfer_limits::kUndeclaredGameFile)};
    const std::string& sha1 = descriptor.client.sha1;
    bool fetched = false;
    // A client jar already there is kept if it is not empty and matches the stated SHA-1; when
    // none is stated, any content will do.
    if (platform::FileSize(jarPath).value_or(0) > 0 && (sha1.empty() || FileSha1(jarPath) == sha1)) {
        fetched = true;
    } else if (context.source == DownloadSource::kMirror) {
        // The build's own mirror states no checksums.
        fetched = DownloadToFile(jarPath, context.endpoints.ClientJarUrl(game), limit, context.cancel);
    } else {
        // The descriptor's SHA-1 and size go along, so this way of fetching is held to what the
        // version file states.
        fetched = FetchPublishedFile(
            jarPath, CandidateUrls(descriptor.client.url, context.source, context.endpoints), sha1,
            descriptor.client.size, limit, context.retry, context.cancel);
    }
    if (!fetched) {
        run.Fail("无法下载游戏版本 " + game + " 的客户端，请检查网络连接后再试。");
        return std::nullopt;
    }
    return jarPath;
}

// The profile's data for the client side, resolved; installer items unpacked into the
// scratch folder.
bool ResolveData(InstallRun& run, const Json::Value& root, ProcessorValues& values) {
    // A profile without data is fine and leaves values.data empty.
    const Json::Value& data = Object(root, "data");
    if (!data.isObject()) {
        return true;
    }
    std::map<std::string, std::string> unpacked;
    for (const std::string& key : data.getMemberNames()) {
        const std::string value = Text(Object(data, key), "client");
        // A value that starts with "/" names an item of the installer. Several keys may name the
        // same one, so unpacked remembers where each went and it is extracted only once.
        if (!value.empty() && value.front() == '/' && unpacked.count(value) == 0) {
            const auto relative = SafeItemPath(value);
            UnpackLimits limits;
            limits.cancel = run.context.cancel;
            const std::string target = run.scratch + "/data/" + relative.value_or("");
            // The item's name becomes part of a path on disk, so a name SafeItemPath refuses stops
            // the install before anything is written, as does a folder where a file is needed.
            if (!relative || relative->back() == '/' ||
                !ExtractArchiveItem(run.installerPath, value, target, limits)) {
                return run.Fail("安装器中缺少数据文件 " + value + "，安装器可能已损坏。");
            }
            unpacked[value] = target;
        }
        std::string reason;
        // Unpacked items resolve through the map to their scratch files. Those vanish with the
        // ScratchFolder, so the values hold only while this install runs.
        const auto resolved = ResolveDataValue(value, run.libraryFolder, unpacked, reason);
        if (!resolved) {
            return run.Fail(reason);
        }
        values.data[key] = *resolved;
    }
    return true;
}

// The jar of a step and its class path: each must be a library whose content was checked
// against a stated SHA-1, since the install runs it.
std::optional<std::string> CheckedJar(InstallRun& run, const std::string& coordinate) {
    const auto file = MavenFile(coordinate, run.libraryFolder);
    // Being on disk is not enough: a jar present but not checked in this run is refused. Both
    // sides use the normalized path, or two spellings of one file would not match.
    if (!file || run.checked.count(platform::NormalizePath(*file)) == 0) {
        run.Fail("安装步骤要运行的 " + coordinate + " 没有经过校验，已停止安装。");
        return std::nullopt;
    }
    return file;
}

// An empty list matches trivially, so the caller asks for at least one output before it skips a
// step; a step that states no outputs is run each time.
bool OutputsMatch(const std::vector<std::pair<std::string, std::string>>& outputs) {
    for (const auto& [path, sha1] : outputs) {
        if (FileSha1(path) != sha1) {
            return false;
        }
    }
    return true;
}

// Fills outputs with resolved paths and hashes as it goes, so that RunProcessor knows what to
// remove even when a later part fails. Nothing is started until the outputs, jars, main class and
// arguments have all been accepted.
bool RunAndCheckProcessor(InstallRun& run, const Processor& processor, const ProcessorValues& values,
                       std::vector<std::pair<std::string, std::string>>& outputs) {
    const std::string name = processor.jar;
    std::string reason;
    for (const auto& [key, value] : processor.outputs) {
        const auto path = FillProcessorArgument(key, values, reason);
        // Left empty when the path already failed, so reason still tells of the first problem.
        const auto sha1 = path ? FillProcessorArgument(value, values, reason) : std::nullopt;
        if (!path || !sha1) {
            return run.Fail("安装步骤 " + name + ": " + reason);
        }
        // Checked before the path joins outputs, because RunProcessor deletes what is listed there
        // after a failure. Added first, a path outside the game folder could be deleted.
        if (!platform::IsPathInside(*path, run.context.gamePath)) {
            return run.Fail("安装步骤 " + name + " 要写入游戏文件夹以外的文件: " + *path);
        }
        outputs.emplace_back(*path, *sha1);
    }
    // A step whose outputs are all in place already was done by an earlier install.
    if (!outputs.empty() && OutputsMatch(outputs)) {
        return true;
    }
    std::string commandLine = platform::QuoteArgument(run.context.javaPath);
    std::string classPath;
    const auto jar = CheckedJar(run, processor.jar);
    if (!jar) {
        return false;
    }
    // The step's own jar goes first and is named with -cp, not -jar: Java ignores -cp when -jar is
    // given, and the other entries would be lost. That is why the main class has to be read from
    // the manifest.
    classPath = *jar;
    for (const std::string& entry : processor.classpath) {
        const auto file = CheckedJar(run, entry);
        if (!file) {
            return false;
        }
        classPath += run.context.host.classPathSeparator + *file;
    }
    const std::string mainClass = MainClassOf(*jar);
    if (mainClass.empty()) {
        return run.Fail("安装步骤 " + name + " 的程序中没有主类，安装器可能已损坏。");
    }
    commandLine += " -cp " + platform::QuoteArgument(classPath) + " " + mainClass;
    for (const std::string& argument : processor.args) {
        const auto filled = FillProcessorArgument(argument, values, reason);
        if (!filled) {
            return run.Fail("安装步骤 " + name + ": " + reason);
        }
        // Each argument is quoted after its placeholders are filled, so a folder name with spaces
        // remains one argument.
        commandLine += " " + platform::QuoteArgument(*filled);
    }
    std::string output;
    int exitCode = 0;
    switch (RunWithLimits(commandLine, run.context, output, exitCode)) {
        case RunEnd::kNotStarted:
            return run.Fail("无法运行 Java (" + run.context.javaPath + ")，请在设置中选择可用的 Java: " +
                            output);
        case RunEnd::kCancelled:
            return run.Fail(kLoaderInstallCancelled);
        case RunEnd::kTimedOut:
            return run.Fail("安装步骤 " + name + " 运行超时，已停止。最后的输出:\n" + LastLines(output));
        case RunEnd::kExited:
            break;
    }
    if (exitCode != 0) {
        return run.Fail("安装步骤 " + name + " 失败 (退出码 " + std::to_string(exitCode) +
                        ")。最后的输出:\n" + LastLines(output));
    }
    // An exit code of 0 is not enough: each stated output must also have its stated content. With
    // no outputs stated, the exit code alone decides.
    for (const auto& [path, sha1] : outputs) {
        if (FileSha1(path) != sha1) {
            return run.Fail("安装步骤 " + name + " 生成的文件校验不符: " + path +
                            "。请重新安装，或换一个加载器版本。");
        }
    }
    return true;
}

// Runs one step; what a failed step left of its outputs is removed, so no later install
// takes it for done.
bool RunProcessor(InstallRun& run, const Processor& processor, const ProcessorValues& values) {
    std::vector<std::pair<std::string, std::string>> outputs;
    if (RunAndCheckProcessor(run, processor, values, outputs)) {
        return true;
    }
    // These are the outputs resolved before the failure, including files that were there before
    // the step ran; the next install makes them again.
    for (const auto& output : outputs) {
        platform::RemoveAll(output.first);
    }
    return false;
}

// Installers since 1.12.2: install_profile.json with libraries, data and steps, and the
// version file it names.
std::optional<std::string> InstallModern(InstallRun& run, const Json::Value& root,
                                         const std::string& profileText) {
    const LoaderInstallContext& context = run.context;
    std::vector<Processor> processors;
    try {
        // Read before anything is downloaded, so a malformed list of steps fails at once.
        processors = ReadProcessors(root);
    } catch (const JsonTypeError&) {
        run.Fail("安装器中的安装配置有类型错误的项，安装器可能已损坏。");
        return std::nullopt;
    }
    std::string item = Text(root, "json");
    const auto versionText = ReadInstallerJson(run, item.empty() ? "version.json" : item);
    VersionDescriptor version;
    VersionDescriptor profile;
    std::string reason;
    if (!versionText || !ParseVersionDescriptor(*versionText, version, &reason)) {
        run.Fail("安装器中的版本文件无效" + (reason.empty() ? std::string{} : ": " + reason));
        return std::nullopt;
    }
    if (!ParseVersionDescriptor(profileText, profile, &reason)) {
        run.Fail("安装器中的安装配置无效: " + reason);
        return std::nullopt;
    }
    // A version file for another game version would pair the loader with the wrong client, so it
    // is refused before any library is fetched.
    if (version.inheritsFrom != run.choice.gameVersion) {
        run.Fail("安装器中的版本文件属于游戏版本 " + version.inheritsFrom + "，不是所选的 " +
                 run.choice.gameVersion + "。");
        return std::nullopt;
    }
    std::vector<LibraryFile> files;
    // The profile is parsed as a version file too, for its libraries: it lists what the steps
    // need, the version file what the game needs. Both go through the same placing, fetching and
    // final check.
    for (const VersionDescriptor* descriptor : {&profile, &version}) {
        const auto resolved = ResolveLibraries(*descriptor, context.gamePath, context.host,
                                               LoaderSource(context.source), context.endpoints);
        files.insert(files.end(), resolved.begin(), resolved.end());
    }
    // Both calls add to run.checked and so must come before the steps, whose jars are looked up
    // there. Either one leaves its reason in run.failure.
    if (!PlaceCarriedLibraries(run, files) ||
        !FetchLoaderLibraries(files, context, run.failure, &run.checked,
                              LoaderMaven(run.choice.kind, context.endpoints))) {
        return std::nullopt;
    }
    ProcessorValues values;
    values.gameFolder = context.gamePath;
    values.libraryFolder = run.libraryFolder;
    values.installerPath = run.installerPath;
    values.minecraftVersion = run.choice.gameVersion;
    // Server steps go first, so that a profile with no client step needs neither Java nor the
    // game's client jar.
    std::erase_if(processors, [](const Processor& p) { return !p.forClient; });
    if (!processors.empty()) {
        if (context.javaPath.empty()) {
            run.Fail("安装 " + std::string(LoaderName(run.choice.kind)) +
                     " 需要 Java，本机没有找到: 请安装 Java，或在设置中选择一个。");
            return std::nullopt;
        }
        const auto jar = EnsureGameJar(run);
        if (!jar) {
            return std::nullopt;
        }
        values.minecraftJar = *jar;
        try {
            if (!ResolveData(run, root, values)) {
                return std::nullopt;
            }
        } catch (const JsonTypeError&) {
            run.Fail("安装器中的安装配置有类型错误的项，安装器可能已损坏。");
            return std::nullopt;
        }
    }
    for (const Processor& processor : processors) {
        // Asked before each step, so a cancel between two steps does not start another Java
        // process; during a step the watchdog in RunWithLimits sees it.
        if (Cancelled(context)) {
            run.Fail(kLoaderInstallCancelled);
            return std::nullopt;
        }
        if (!RunProcessor(run, processor, values)) {
            return std::nullopt;
        }
    }
    // What the installer was to make must be there now, or the version could never start.
    for (const LibraryFile& file : files) {
        // Covers both the carried libraries and those the steps made. An empty file counts as
        // missing, and a stated SHA-1 must match.
        if (file.urls.empty() && (platform::FileSize(file.localPath).value_or(0) == 0 ||
                                  (!file.sha1.empty() && FileSha1(file.localPath) != file.sha1))) {
            run.Fail("安装器没有生成 " + file.fileName + "，安装器可能已损坏，请换一个加载器版本再试。");
            return std::nullopt;
        }
    }
    // Written only after every check above, so the version does not appear before its files are
    // complete.
    if (!WriteLoaderVersionFile(context.gamePath, version.id, run.choice.gameVersion,
                                *versionText, run.failure)) {
        return std::nullopt;
    }
    return version.id;
}

// Installers for 1.7.10 to 1.12.2 before the steps: "install" names the loader's jar in
// the installer and its maven name, "versionInfo" is the version file.
std::optional<std::string> InstallLegacy(InstallRun& run, const Json::Value& root) {
    const LoaderInstallContext& context = run.context;
    const Json::Value& install = Object(root, "install");
    const Json::Value& versionInfo = Object(root, "versionInfo");
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    // Here the version file is an object inside the profile, not an item of its own, so it is
    // turned back into text for the parser and for the file written at the end.
    const std::string versionText = Json::writeString(writer, versionInfo);
    VersionDescriptor version;
    std::string reason;
    if (!ParseVersionDescriptor(versionText, version, &reason)) {
        run.Fail("安装器中的版本文件无效: " + reason);
        return std::nullopt;
    }
    // The maven name says where the jar belongs in the library folder, while "filePath" below says
    // which item of the installer holds it.
    const auto jarPath = MavenFile(Text(install, "path"), run.libraryFolder);
    const std::string jarItem = Text(install, "filePath");
    UnpackLimits limits;
    limits.cancel = context.cancel;
    if (!jarPath || jarItem.empty() || !ExtractArchiveItem(run.installerPath, jarItem, *jarPath, limits)) {
        run.Fail("安装器中缺少 Forge 的程序文件，安装器可能已损坏。");
        return std::nullopt;
    }
    std::vector<LibraryFile> files = ResolveLibraries(
        version, context.gamePath, context.host, LoaderSource(context.source), context.endpoints);
    // The loader's jar was just unpacked from the installer and may be among the libraries as
    // well, so it is taken off the list of files to fetch.
    std::erase_if(files, [&](const LibraryFile& file) {
        return platform::NormalizePath(file.localPath) == platform::NormalizePath(*jarPath);
    });
    // No checked set is passed, as this kind of install runs no steps. The version file is written
    // only if the libraries were fetched.
    if (!FetchLoaderLibraries(files, context, run.failure) ||
        !WriteLoaderVersionFile(context.gamePath, version.id, run.choice.gameVersion, versionText,
                                run.failure)) {
        return std::nullopt;
    }
    return version.id;
}

}  // namespace

std::string ForgeInstallerUrl(const LoaderChoice& choice, const Endpoints& endpoints) {
    // The loader version is used whole, in the folder and in the file name: for Forge,
    // "1.20.1-47.2.0" gives ".../forge/1.20.1-47.2.0/forge-1.20.1-47.2.0-installer.jar". Other
    // loader kinds get an empty address.
    const std::string version = PercentEncode(choice.loaderVersion);
    if (choice.kind == LoaderKind::kForge) {
        return endpoints.sources.forgeMaven + "/net/minecraftforge/forge/" + version + "/forge-" +
               version + "-installer.jar";
    }
    if (choice.kind == LoaderKind::kNeoForge) {
        return endpoints.sources.neoforgeMaven + "/net/neoforged/neoforge/" + version +
               "/neoforge-" + version + "-installer.jar";
    }
    return {};
}

std::optional<std::string> InstallFromForgeInstaller(const LoaderChoice& choice,
                                                     const std::string& installerPath,
                                                     const LoaderInstallContext& context,
                                                     std::string& failure) {
    // Must come before the scratch path is built: the loader version becomes part of a folder name
    // that ScratchFolder deletes with all its content, and the game version is used in file paths
    // too.
    if (!IsSafeFileId(choice.gameVersion) || !IsSafeFileId(choice.loaderVersion)) {
        failure = "游戏版本或加载器版本无效，请重新选择。";
        return std::nullopt;
    }
    InstallRun run{choice, context, installerPath, ScratchPathFor(context, choice),
                   context.gamePath + "/libraries", {}, {}};
    ScratchFolder scratch(run.scratch);
    // Every return below goes through here to hand the reason to the caller. A cancel shows up in
    // the helpers as an ordinary failed download or unpacking, so the flag is asked first and its
    // message replaces theirs.
    const auto finish = [&](std::optional<std::string> id) {
        if (!id) {
            failure = Cancelled(context) ? kLoaderInstallCancelled : run.failure;
        }
        return id;
    };
    if (!IsZipFile(installerPath)) {
        run.Fail("下载的安装器不是有效的 ZIP 文件，请稍后再试或换一个下载源。");
        return finish(std::nullopt);
    }
    const auto profileText = ReadInstallerJson(run, "install_profile.json");
    const auto root = profileText ? Parse(*profileText) : std::nullopt;
    if (!root || !root->isObject()) {
        run.Fail("安装器中没有可读的安装配置 (install_profile.json)，安装器可能已损坏。");
        return finish(std::nullopt);
    }
    try {
        // Only the older profiles have both members; anything else is taken as the modern form.
        if (root->isMember("install") && root->isMember("versionInfo")) {
            return finish(InstallLegacy(run, *root));
        }
        const std::string minecraft = Text(*root, "minecraft");
        // A profile that names no game version passes here; InstallModern still compares the
        // version file's inheritsFrom.
        if (!minecraft.empty() && minecraft != choice.gameVersion) {
            run.Fail("安装器属于游戏版本 " + minecraft + "，不是所选的 " + choice.gameVersion + "。");
            return finish(std::nullopt);
        }
        // Reading fields of the wrong type throws from deep inside either way of installing. The
        // handler below turns that into a failure message, and the scratch folder is removed as
        // usual.
        return finish(InstallModern(run, *root, *profileText));
    } catch (const JsonTypeError&) {
        run.Fail("安装器中的安装配置有类型错误的项，安装器可能已损坏。");
        return finish(std::nullopt);
    }
}

std::optional<std::string> InstallForge(const LoaderChoice& choice,
                                        const LoaderInstallContext& context,
                                        std::string& failure) {
    const std::string url = ForgeInstallerUrl(choice, context.endpoints);
    const std::string installerPath = ScratchPathFor(context, choice) + ".jar";
    const std::vector<std::string> urls =
        CandidateUrls(url, LoaderSource(context.source), context.endpoints);
    const TransferLimit limit{kMaxInstallerBytes, transfer_limits::TimeFor(kMaxInstallerBytes)};
    bool fetched = false;
    // Tries one address at a time, each with the SHA-1 found beside it. Without one the file is
    // downloaded plainly, and IsZipFile is the first look at its content.
    for (const std::string& candidate : urls) {
        if (Cancelled(context)) {
            break;
        }
        const std::string sha1 = FetchMavenSha1(candidate, context.cancel);
        fetched = sha1.empty()
                      ? DownloadToFile(installerPath, candidate, limit, context.cancel)
                      : FetchPublishedFile(installerPath, {candidate}, sha1, -1, limit,
                                           context.retry, context.cancel);
        if (fetched) {
            break;
        }
    }
    if (!fetched) {
        // Clears whatever a failed or cancelled download may have left at that path.
        platform::RemoveAll(installerPath);
        failure = Cancelled(context) ? kLoaderInstallCancelled
                                     : std::string(LoaderName(choice.kind)) +
                                           " 的安装器无法下载，请检查网络连接后再试，或在设置中换一个下载源。";
        return std::nullopt;
    }
    auto id = InstallFromForgeInstaller(choice, installerPath, context, failure);
    // InstallFromForgeInstaller leaves the archive it is given alone, so the downloaded one is
    // removed here, whether the install worked or not.
    platform::RemoveAll(installerPath);
    return id;
}
