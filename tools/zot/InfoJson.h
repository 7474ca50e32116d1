#pragma once

#include <json/value.h>

#include <string>

struct CatalogueEntry;

// The JSON text as the tool writes every file: indented, UTF-8 left as it is.
std::string JsonText(const Json::Value& value);

// The "extrainfo" object of a mod, as both files the launcher reads carry it.
Json::Value ExtraInfoJson(const CatalogueEntry& mod);
