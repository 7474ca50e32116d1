# Turns a skin ZIP into a C++ source that registers it as a program resource.
# Inputs: ZIP, OUTPUT, ID.
file(READ "${ZIP}" bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${ZIP}; do not edit.\n#include \"ui/SkinArchive.h\"\n\nnamespace {\nconst unsigned char kSkin[] = {${bytes}};\nconst bool kRegistered = (RegisterSkinResource(${ID}, kSkin, sizeof kSkin), true);\n}  // namespace\n")
