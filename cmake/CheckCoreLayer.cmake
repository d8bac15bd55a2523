# The runtime's core stands below the web, the settings store, the picture codecs, physics and the
# GL picture: the host hands their services to a world. Fails, naming each offence, when the core's link
# list or one of its sources names one of them (an include, a class it would have to know).
#   cmake -DCORE_DIR=<platform/core> -DCORE_LINKS=<its link list, comma-separated> -P CheckCoreLayer.cmake
set(modules "web|settings|image|physics|render")
set(libraries "platform_(${modules})|CURL|curl|SPNG|spng|TURBOJPEG|turbojpeg|[Bb]ullet|EGL|GLES")
set(names "#[ \t]*include[ \t]*[<\"](platform/(${modules})/|curl/|spng|turbojpeg|bullet|Bt|btBullet|EGL/|GLES)|WebClient|SettingsStore|PhysicsWorld|GlContext|FrameDrawer")

set(offences "")
string(REPLACE "," ";" links "${CORE_LINKS}")
foreach(link IN LISTS links)
  if(link MATCHES "${libraries}")
    string(APPEND offences "  platform_core links ${link}\n")
  endif()
endforeach()

file(GLOB_RECURSE sources "${CORE_DIR}/*.h" "${CORE_DIR}/*.cpp")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "${names}")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH shown "${CORE_DIR}" "${source}")
    string(STRIP "${line}" line)
    string(APPEND offences "  ${shown}: ${line}\n")
  endforeach()
endforeach()

if(offences)
  message(FATAL_ERROR "platform/core reaches above itself:\n${offences}")
endif()
list(LENGTH sources count)
message(STATUS "platform/core: ${count} sources, links ${CORE_LINKS}; nothing above it")
