# VRAK_SANITIZE selects an instrumented build for the whole tree (JUCE included):
#   address  -> AddressSanitizer + UndefinedBehaviorSanitizer (+ LeakSanitizer)
#   thread   -> ThreadSanitizer
set(VRAK_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")

if(VRAK_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(VRAK_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT VRAK_SANITIZE STREQUAL "")
    message(FATAL_ERROR "VRAK_SANITIZE must be empty, 'address' or 'thread'")
endif()
