# Packs the staged launcher folder into the update package and writes the maker's signed
# statement about it: PACKAGE.statement names the kind of package, its version, its size and
# its SHA-256, and PACKAGE.statement.sig is the Ed25519 signature of the statement's exact
# bytes. The updater checks the statement before it fetches the package, so the signature
# says what the package is for, not only which bytes it holds.
# Inputs: STAGE (the folder), PACKAGE (the ZIP to write), VERSION (the launcher's version),
# SIGNING_KEY (a PEM private key file), PUBLIC_KEY (the 64 hex digits the updater was built
# to trust). PACKAGE.sig, the signature of the whole ZIP, is still written for the updaters
# already installed, which know no statement and look for it.
if(NOT SIGNING_KEY OR NOT EXISTS "${SIGNING_KEY}")
    message(FATAL_ERROR "Set VORLANE_UPDATE_SIGNING_KEY to the private key file that signs "
                        "update packages")
endif()
# A package signed with another key than the one the updater trusts would be refused by
# every installed updater.
execute_process(COMMAND openssl pkey -in ${SIGNING_KEY} -pubout -outform DER
                -out ${PACKAGE}.pub.der RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "openssl cannot read the signing key ${SIGNING_KEY}")
endif()
file(READ ${PACKAGE}.pub.der publicKey HEX)
file(REMOVE ${PACKAGE}.pub.der)
string(SUBSTRING "${publicKey}" 24 64 publicKey)
string(TOLOWER "${PUBLIC_KEY}" trusted)
if(NOT publicKey STREQUAL trusted)
    message(FATAL_ERROR "The signing key does not belong to VORLANE_UPDATE_PUBLIC_KEY "
                        "(its public key is ${publicKey})")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)
set(statement ${PACKAGE}.statement)
file(REMOVE ${PACKAGE} ${PACKAGE}.sig ${statement} ${statement}.sig)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${PACKAGE} --format=zip ${files}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot pack ${PACKAGE}")
endif()
file(SHA256 ${PACKAGE} digest)
file(SIZE ${PACKAGE} size)
file(WRITE ${statement} "kind=launcher\nversion=${VERSION}\nsha256=${digest}\nsize=${size}\n")
foreach(signed ${statement} ${PACKAGE})
    execute_process(COMMAND openssl pkeyutl -sign -rawin -inkey ${SIGNING_KEY} -in ${signed}
                            -out ${signed}.sig
                    RESULT_VARIABLE failed)
    file(SIZE ${signed}.sig signatureSize)
    if(failed OR NOT signatureSize EQUAL 64)
        file(REMOVE ${PACKAGE}.sig ${statement} ${statement}.sig)
        message(FATAL_ERROR "cannot sign ${signed}")
    endif()
endforeach()
