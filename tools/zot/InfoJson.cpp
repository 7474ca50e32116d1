/*
 * Turns JSON values into the text of the tool's files, and builds the description of a mod that
 * the match list and the installed record share.
 */
#include "tools/zot/InfoJson.h"

#include <json/writer.h>

#include "tools/zot/CatalogueIndex.h"

std::string JsonText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

Json::Value ExtraInfoJson(const CatalogueEntry& mod) {
    Json::Value extra(Json::objectValue);
    // Set up front, so a mod without authors gets [] and not null.
    extra["author"] = Json::Value(Json::arrayValue);
    for (const std::string& author : mod.authors) {
        extra["author"].append(author);
    }
    extra["modtype"] = mod.modType;
    extra["modchn"] = mod.modChn;
    extra["icon"] = mod.icon;
    return extra;
}
