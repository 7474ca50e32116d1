# The launcher folder of a release and the update package made from it.
#
# `cmake --install <build> --prefix <folder>` lays out the launcher folder: the programs
# side by side (each finds its settings file and companions beside itself), the icon, and
# a desktop entry that names that folder. No settings file is installed: the launcher
# writes its own on first start, so an update never touches a user's settings.
#
# The target update_package stages the folder without its desktop entry (that names one
# machine's folder) and produces "quillrun-<version>.zip" with the maker's statement about
# it, "quillrun-<version>.zip.statement" (kind, version, size, SHA-256), and the statement's
# detached Ed25519 signature "quillrun-<version>.zip.statement.sig" in <build>/package/,
# signed with the private key file VORLANE_UPDATE_SIGNING_KEY, which must belong to
# VORLANE_UPDATE_PUBLIC_KEY; and "quillrun-<version>.zip.sig", the signature of the whole
# ZIP that updaters installed before statements existed still look for.

set(VORLANE_UPDATE_SIGNING_KEY "" CACHE FILEPATH
    "Private Ed25519 key (PEM) that signs the update package; kept outside the source tree")

# The launcher's own version, from the one place the programs take it.
file(STRINGS ${CMAKE_SOURCE_DIR}/launcher/net/Endpoints.h versionLine
     REGEX "kLauncherVersion = \"[^\"]*\"")
string(REGEX REPLACE ".*\"([^\"]*)\".*" "\\1" VORLANE_VERSION "${versionLine}")

set(programs Vorlane Update)
if(TARGET zot)
    list(APPEND programs zot)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION . COMPONENT program)
install(FILES ${CMAKE_SOURCE_DIR}/skin/launcher/image/icon.png DESTINATION . RENAME vorlane.png
    COMPONENT program)
install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(READ \"${CMAKE_SOURCE_DIR}/cmake/packaging/vorlane.desktop.in\" entry)
    string(REPLACE \"@FOLDER@\" \"\${CMAKE_INSTALL_PREFIX}\" entry \"\${entry}\")
    file(WRITE \"\${folder}/vorlane.desktop\" \"\${entry}\")
    message(STATUS \"Installing: \${folder}/vorlane.desktop\")
" COMPONENT desktop)

set(packageFolder ${CMAKE_BINARY_DIR}/package)
set(package ${packageFolder}/quillrun-${VORLANE_VERSION}.zip)
add_custom_command(OUTPUT ${package} ${package}.sig ${package}.statement ${package}.statement.sig
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${packageFolder}/stage
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${packageFolder}/stage --strip
            --component program
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${packageFolder}/stage -DPACKAGE=${package}
            -DVERSION=${VORLANE_VERSION}
            -DSIGNING_KEY=${VORLANE_UPDATE_SIGNING_KEY}
            -DPUBLIC_KEY=${VORLANE_UPDATE_PUBLIC_KEY}
            -P ${CMAKE_SOURCE_DIR}/cmake/MakeUpdatePackage.cmake
    DEPENDS ${programs} ${CMAKE_SOURCE_DIR}/cmake/MakeUpdatePackage.cmake
            ${CMAKE_SOURCE_DIR}/skin/launcher/image/icon.png
    COMMENT "Packing and signing quillrun-${VORLANE_VERSION}.zip"
    VERBATIM)
add_custom_target(update_package DEPENDS ${package} ${package}.sig ${package}.statement
                  ${package}.statement.sig)
