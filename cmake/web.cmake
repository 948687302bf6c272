# The web build (emscripten): the libraries scripts/web_deps.sh built into SODALINE_WEB_PREFIX,
# under the same target names as the desktop's find_package and pkg-config targets, so that the
# layers link alike; and the page: index.html, index.js, index.wasm and index.data (the assets and
# the fonts, preloaded into the page's file system).

set(SODALINE_WEB_PREFIX "" CACHE PATH "Folder of the web build's libraries (scripts/web_deps.sh prints it)")
if(NOT IS_DIRECTORY "${SODALINE_WEB_PREFIX}/lib")
  message(FATAL_ERROR "SODALINE_WEB_PREFIX='${SODALINE_WEB_PREFIX}' holds no libraries; build with scripts/web.sh")
endif()
set(_web_lib "${SODALINE_WEB_PREFIX}/lib")
set(_web_include "${SODALINE_WEB_PREFIX}/include")

# C++ exceptions are caught in the frame loop and the loaders: on in every layer.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(_sodaline_web_target name)
  add_library(${name} INTERFACE IMPORTED)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs "${_web_lib}/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_web_include}"
                                           INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

_sodaline_web_target(PkgConfig::SDL2 SDL2_ttf freetype SDL2_image SDL2)
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${_web_include}/SDL2")
_sodaline_web_target(PkgConfig::FONTCONFIG)  # none in a page: font_files_web.cpp
_sodaline_web_target(SQLite::SQLite3 sqlite3)
_sodaline_web_target(box2d::box2d box2d)
_sodaline_web_target(CLI11::CLI11)
_sodaline_web_target(nlohmann_json::nlohmann_json)
_sodaline_web_target(PkgConfig::XLSX zip z pugixml)
set(BULLET_INCLUDE_DIRS "${_web_include}/bullet")
set(BULLET_LIBRARIES "${_web_lib}/libBulletDynamics.a" "${_web_lib}/libBulletCollision.a"
                     "${_web_lib}/libLinearMath.a")

# DejaVu Sans as Debian installs it (fonts-dejavu-core), the files fontconfig finds on the desktop.
set(SODALINE_WEB_FONTS "/usr/share/fonts/truetype/dejavu" CACHE PATH "Folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf")

# What a program of the game needs in a page: the assets in /assets and the fonts in /fonts
# (preloaded from its .data file), and a heap that grows.
function(sodaline_web_runtime target)
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${SODALINE_WEB_FONTS}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${SODALINE_WEB_FONTS}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf"
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1)
endfunction()

function(sodaline_web_page target)
  set(web "${CMAKE_SOURCE_DIR}/web")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html")
  sodaline_web_runtime(${target})
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${web}/shell.html"
    "SHELL:--pre-js ${web}/pre.js"
    -lidbfs.js
    -sENVIRONMENT=web
    -sMINIFY_HTML=0  # Debian's emscripten cannot minify the page (no html-minifier)
    "SHELL:--js-library ${web}/library.js"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=sodaline_sdl_audio_deps
    "-sEXPORTED_FUNCTIONS=_main,_sodaline_state,_sodaline_target,_sodaline_time_frames,_sodaline_frame_ms"
    "-sEXPORTED_RUNTIME_METHODS=ccall,FS,UTF8ToString,allocateUTF8,addRunDependency,removeRunDependency")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/shell.html" "${web}/pre.js" "${web}/library.js")
endfunction()
