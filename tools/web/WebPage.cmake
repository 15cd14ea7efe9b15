# The browser build of the game: soccer.js and soccer.wasm, the packed assets and fonts (soccer.data, preloaded
# before main), and the page and its start script copied beside them, all in <build>/site.
target_link_libraries(soccer PRIVATE platform_web)
set(site ${CMAKE_BINARY_DIR}/site)
# The desktop's fonts (Debian's DejaVu), packed with the assets.
file(COPY /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
     DESTINATION ${CMAKE_BINARY_DIR}/fonts)
set_target_properties(soccer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")
target_link_options(soccer PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFETCH=1
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINVOKE_RUN=1 -lidbfs.js -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS,callMain
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts@/fonts"
  "SHELL:--exclude-file *~")
file(GLOB_RECURSE packed_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET soccer APPEND PROPERTY LINK_DEPENDS ${packed_assets})
set(page_files ${CMAKE_CURRENT_LIST_DIR}/page/index.html ${CMAKE_CURRENT_LIST_DIR}/page/start.js)
add_custom_command(OUTPUT ${site}/index.html ${site}/start.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${CMAKE_COMMAND} -E copy ${page_files} ${site}/
  DEPENDS ${page_files})
add_custom_target(web_page ALL DEPENDS ${site}/index.html ${site}/start.js)
