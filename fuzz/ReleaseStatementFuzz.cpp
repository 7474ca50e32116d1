// The maker's release statement on any text: a statement that reads has well-formed
// values, reads back the same when written out again, matches what it names and nothing
// of another kind.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "updater/ReleaseStatement.h"

namespace {

bool OnlyOf(const std::string& text, std::string_view allowed) {
    return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto statement = ReadReleaseStatement(AsText(data, size));
    if (!statement) {
        return 0;
    }
    Require(!statement->kind.empty(), "a statement names a kind");
    Require(OnlyOf(statement->version, "0123456789."), "a version is digits and dots");
    Require(statement->sha256.size() == 64 && OnlyOf(statement->sha256, "0123456789abcdef"),
            "a digest is 64 lowercase hex digits");
    Require(statement->size >= 0, "a size is never negative");

    // Lines end with "\r\n": a line's one '\r' is all a reader takes off it.
    const std::string written = "kind=" + statement->kind + "\r\nversion=" + statement->version +
                                "\r\nsha256=" + statement->sha256 +
                                "\r\nsize=" + std::to_string(statement->size) + "\r\n";
    const auto again = ReadReleaseStatement(written);
    Require(again && again->kind == statement->kind && again->version == statement->version &&
                again->sha256 == statement->sha256 && again->size == statement->size,
            "a statement reads back as it was written");

    Require(StatementMismatch(*statement, {statement->kind, statement->version, statement->version})
                .empty(),
            "a statement matches what it names");
    Require(!StatementMismatch(*statement, {statement->kind + "-other", "", ""}).empty(),
            "a statement of another kind does not match");
    return 0;
}
