# The libraries of the browser build, as the same imported targets the native build finds: WebAssembly copies of
# Bullet, SQLite and pugixml built once into this build folder, Debian's header-only libraries, and nothing for
# curl and threads (the browser's fetch and the main thread stand in for them).
set(SOCCER_WEB_DEPS ${CMAKE_BINARY_DIR}/deps)
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/web/deps.sh ${SOCCER_WEB_DEPS} RESULT_VARIABLE deps_result)
if(NOT deps_result EQUAL 0)
  message(FATAL_ERROR "the WebAssembly libraries did not build (logs in ${SOCCER_WEB_DEPS})")
endif()
set(web_include ${SOCCER_WEB_DEPS}/install/include)
set(web_headers ${SOCCER_WEB_DEPS}/install/headers)
set(web_lib ${SOCCER_WEB_DEPS}/install/lib)

function(web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()
web_interface(glm::glm ${web_headers})
web_interface(nlohmann_json::nlohmann_json ${web_headers})
web_interface(PkgConfig::STB ${web_headers}/stb ${web_headers})
target_link_libraries(PkgConfig::STB INTERFACE ${web_lib}/libstb.a)
web_interface(pugixml::pugixml ${web_include})
target_link_libraries(pugixml::pugixml INTERFACE ${web_lib}/libpugixml.a)
web_interface(SQLite::SQLite3 ${web_include})
target_link_libraries(SQLite::SQLite3 INTERFACE ${web_lib}/libsqlite3.a)
web_interface(PkgConfig::BULLET ${web_include}/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a
                      ${web_lib}/libLinearMath.a)
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Exceptions are caught at every hook and routine: WebAssembly's own exception handling keeps that cheap.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# This libc++ has its coroutine types under std::experimental only; the shim folder names them in std.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/platform/web/compat)
