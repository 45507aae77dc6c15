# The Qt-free programs built for Windows as well: the engine with its tests and the driver
# installer, cross-built with mingw-w64 as a project of their own in <build>/windows (same
# sources, same build type, no sanitizers) and run under wine as this tree's tests. Every
# configuration does it whenever mingw-w64 is installed; VX520_WINDOWS=OFF leaves it out.
option(VX520_WINDOWS "Cross-build the engine, its tests and drvinstall for Windows (mingw-w64) and test them under wine" ON)

find_program(VX520_MINGW_CXX x86_64-w64-mingw32-g++)
find_program(VX520_WINE wine)
set(VX520_WINDOWS_CONSTRUIDO OFF)
set(VX520_PASTA_WINDOWS ${CMAKE_BINARY_DIR}/windows)
set(VX520_PREFIXO_WINE ${CMAKE_BINARY_DIR}/wine)

if(VX520_WINDOWS AND VX520_MINGW_CXX)
    include(ExternalProject)
    set(argumentos
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DVX520_ENGINE_ONLY=ON -DVX520_BENCH=OFF)
    if(CMAKE_CXX_COMPILER_LAUNCHER)
        list(APPEND argumentos -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
    endif()
    ExternalProject_Add(vx520_windows
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${VX520_PASTA_WINDOWS}
        CMAKE_ARGS ${argumentos}
        INSTALL_COMMAND ""
        # Its own build decides what is out of date; this only hands over to it.
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS
            ${VX520_PASTA_WINDOWS}/drvinstall/drvinstall.exe
            ${VX520_PASTA_WINDOWS}/tests/engine/test_engine.exe)
    set(VX520_WINDOWS_CONSTRUIDO ON)
endif()

# A test run under wine: in the prefix of this tree (made once by the wine_prefixo test), without
# a display, without wine's debug chatter and without menu entries written into the user's HOME.
function(vx520_teste_wine teste)
    set_tests_properties(${teste} PROPERTIES
        ENVIRONMENT "WINEPREFIX=${VX520_PREFIXO_WINE};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe="
        ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:"
        FIXTURES_REQUIRED wine
        LABELS windows
        TIMEOUT 300)
endfunction()

if(NOT VX520_WINDOWS)
    return()
elseif(NOT VX520_WINDOWS_CONSTRUIDO OR NOT VX520_WINE)
    # Said plainly in every run's summary instead of passing in silence.
    if(NOT VX520_WINDOWS_CONSTRUIDO)
        set(motivo "mingw-w64 (x86_64-w64-mingw32-g++) is not installed: nothing is built for Windows")
    else()
        set(motivo "wine is not installed: the Windows programs are built but not run")
    endif()
    add_test(NAME windows_sob_wine COMMAND sh -c "echo 'skipped: ${motivo}'; exit 77")
    set_tests_properties(windows_sob_wine PROPERTIES SKIP_RETURN_CODE 77 LABELS windows)
    set(VX520_WINDOWS_CONSTRUIDO OFF)
    return()
endif()

add_test(NAME wine_prefixo COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/prefixo-wine.sh)
vx520_teste_wine(wine_prefixo)
set_tests_properties(wine_prefixo PROPERTIES FIXTURES_REQUIRED "" FIXTURES_SETUP wine)

add_test(NAME test_engine_windows COMMAND wine ${VX520_PASTA_WINDOWS}/tests/engine/test_engine.exe)
vx520_teste_wine(test_engine_windows)
