# VRAK_SANITIZE selects an instrumented build for the whole tree (JUCE included):
#   address  -> AddressSanitizer + UndefinedBehaviorSanitizer (+ LeakSanitizer)
#   thread   -> ThreadSanitizer
#   fuzzer   -> libFuzzer instrumentation with AddressSanitizer + UBSan (clang only); builds tests/fuzz
set(VRAK_SANITIZE "" CACHE STRING "Sanitizer build: empty, address, thread or fuzzer")

if(VRAK_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(VRAK_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(VRAK_SANITIZE STREQUAL "fuzzer")
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "Fuzzing needs clang: configure with CC=clang CXX=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(NOT VRAK_SANITIZE STREQUAL "")
    message(FATAL_ERROR "VRAK_SANITIZE must be empty, 'address', 'thread' or 'fuzzer'")
endif()
