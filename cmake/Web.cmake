# The web build (emcmake cmake ... -DSD_WEB_PREFIX=DIR): the libraries scripts/build-web-deps made
# for Emscripten in DIR, in place of the host's packages. The header-only ones are the host's
# headers, reached through DIR/include so that no host system header is on the include path.
if(NOT SD_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs -DSD_WEB_PREFIX=<scripts/build-web-deps' prefix>")
endif()
set(sd_inc ${SD_WEB_PREFIX}/include)
set(sd_lib ${SD_WEB_PREFIX}/lib)
list(APPEND CMAKE_PREFIX_PATH ${SD_WEB_PREFIX})
list(APPEND CMAKE_FIND_ROOT_PATH ${SD_WEB_PREFIX})

find_package(Threads REQUIRED)

add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${sd_inc})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${sd_inc})
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${sd_lib}/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${sd_inc})
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${sd_inc}/bullet
  INTERFACE_LINK_LIBRARIES
    "${sd_lib}/libBulletDynamics.a;${sd_lib}/libBulletCollision.a;${sd_lib}/libLinearMath.a")
set(BULLET_INCLUDE_DIRS ${sd_inc}/bullet)
# TinyGLTF and the stb code under it, compiled from their headers (outside code: its warnings are
# not ours).
add_library(sd_web_libraries STATIC ${CMAKE_SOURCE_DIR}/platform/web/LibraryCode.cpp)
target_include_directories(sd_web_libraries SYSTEM PUBLIC ${sd_inc})
target_compile_options(sd_web_libraries PRIVATE -w)
add_library(TinyGLTF::TinyGLTF ALIAS sd_web_libraries)

# The content is packed into the page's virtual file system at these paths.
set(SD_WEB_CONTENT_DIR /content)
set(SD_WEB_GENERATED_DIR /generated-content)

# clang 14 warns that its experimental coroutines go away; they are the only ones libc++ 14 has.
list(APPEND SD_WARNINGS -Wno-deprecated-experimental-coroutine)

# Emscripten's own SDL2 package means its download-only port: take ours.
set(SDL2_DIR ${SD_WEB_PREFIX}/lib/cmake/SDL2 CACHE PATH "SDL2 for the web" FORCE)
