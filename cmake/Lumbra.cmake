# Shared settings for every target of the project: one place for the flags.

# Compile settings of all module, platform and test code.
function(lumbra_target_defaults target)
    target_compile_features(${target} PRIVATE cxx_std_20)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    # ANSI build on Windows 7 and later; the A forms of every Windows function.
    target_compile_definitions(${target} PRIVATE
        _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0700 NOMINMAX STRICT)
endfunction()

# Everything links the C and C++ runtimes (and winpthread) statically, so the
# binaries import only system DLLs and our own.
function(lumbra_static_runtime target)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
endfunction()

# lumbra_add_test(NAME name SOURCES a.cpp ... [LIBS lib ...] [SERIAL] [LOCALE] [TIMEOUT s])
# One GoogleTest executable, run through the Wine wrapper as one CTest test.
# SERIAL keeps it from running beside other SERIAL tests (real mouse cursor,
# foreground window, the shared test registry hive). LOCALE is for tests that change the
# user locale (SetLocaleInfoA) for a moment and put it back.
function(lumbra_add_test)
    cmake_parse_arguments(T "SERIAL;LOCALE" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    set(exe test_${T_NAME})
    add_executable(${exe} ${T_SOURCES})
    lumbra_target_defaults(${exe})
    lumbra_static_runtime(${exe})
    target_link_libraries(${exe} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
    add_test(NAME ${T_NAME} COMMAND ${exe} --gtest_color=no)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
    set(locks)
    if(T_SERIAL)
        list(APPEND locks desktop)
    endif()
    if(T_LOCALE)
        list(APPEND locks locale)
    endif()
    if(locks)
        set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${locks}")
    endif()
endfunction()
