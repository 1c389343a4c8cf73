# The platform matrix's Linux entries live in one file, entries.json beside
# this script; everything else that names them is written from it:
#
#   cmake -P cmake/matrix/matrix.cmake write   writes presets.json beside it
#                                              (each entry's configure, build,
#                                              test and workflow presets) and
#                                              the entries' table in
#                                              doc/maintaining.md
#   cmake -P cmake/matrix/matrix.cmake check   fails, saying which, if either is
#                                              not what write would make
#                                              (.ci/static-checks runs it)
#   cmake -P cmake/matrix/matrix.cmake list    one line an entry: its name, then
#                                              the Debian packages it needs
#                                              (.ci/matrix reads it)
#
# An entry with a "triple" is cross-built by cmake/toolchains/linux-cross.cmake
# and run under its "emulator"; it gets a hidden configure preset named by the
# triple, which the release presets of that target inherit too. Any other
# entry is the test preset with its "cacheVariables".
cmake_minimum_required(VERSION 3.25)

set(mode "${CMAKE_ARGV3}")
cmake_path(GET CMAKE_SCRIPT_MODE_FILE PARENT_PATH here)
cmake_path(GET here PARENT_PATH root)
cmake_path(GET root PARENT_PATH root)
set(entries_file "${here}/entries.json")
set(presets_file "${here}/presets.json")
set(guide_file "${root}/doc/maintaining.md")
set(table_start "<!-- The Linux entries: written from cmake/matrix/entries.json by cmake -P cmake/matrix/matrix.cmake write -->")
set(table_end "<!-- End of the Linux entries -->")

file(READ "${entries_file}" entries_json)
string(JSON entry_count LENGTH "${entries_json}" entries)
math(EXPR last_entry "${entry_count} - 1")

# field(OUT INDEX NAME): the entry's field NAME, or "" where it has none.
function(field out index name)
    string(JSON value ERROR_VARIABLE missing GET "${entries_json}" entries ${index} ${name})
    if(missing)
        set(value "")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(json_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# object(OUT KEY VALUE ...): a one-line JSON object of string members.
function(object out)
    set(members "")
    set(pairs ${ARGN})
    list(LENGTH pairs count)
    while(count GREATER 0)
        list(POP_FRONT pairs key value)
        json_string(key "${key}")
        json_string(value "${value}")
        list(APPEND members "${key}: ${value}")
        math(EXPR count "${count} - 2")
    endwhile()
    list(JOIN members ", " members)
    set(${out} "{${members}}" PARENT_SCOPE)
endfunction()

# entry_columns(BUILT_WITH TESTS_RUN INDEX): how the entry is built and how
# its tests run, in words; a cross-built entry's follow from its triple.
function(entry_columns built_with_out tests_run_out index)
    field(triple ${index} triple)
    if(triple)
        field(emulator ${index} emulator)
        set(built_with "GCC 12 cross compiler `${triple}-g++`, optimised")
        set(tests_run "under qemu-user (`${emulator}`), no sanitizers")
    else()
        field(built_with ${index} built_with)
        field(tests_run ${index} tests_run)
    endif()
    set(${built_with_out} "${built_with}" PARENT_SCOPE)
    set(${tests_run_out} "${tests_run}" PARENT_SCOPE)
endfunction()

# The entries' presets, as the text of presets.json.
function(presets_text out)
    set(configure "")
    set(build "")
    set(test "")
    set(workflow "")
    foreach(i RANGE ${last_entry})
        field(name ${i} name)
        field(platform ${i} platform)
        field(triple ${i} triple)
        entry_columns(built_with tests_run ${i})
        string(REPLACE "`" "" display "Matrix: ${platform}; ${built_with}")
        json_string(name_json "${name}")
        json_string(display "${display}")
        if(triple)
            field(processor ${i} processor)
            field(emulator ${i} emulator)
            object(variables BMI_CHECK_TARGET_TRIPLE "${triple}" BMI_CHECK_TARGET_PROCESSOR "${processor}"
                BMI_CHECK_TARGET_EMULATOR "${emulator}")
            json_string(triple_json "${triple}")
            string(APPEND configure "    {\n      \"name\": ${triple_json},\n      \"hidden\": true,\n"
                "      \"toolchainFile\": \"\${sourceDir}/cmake/toolchains/linux-cross.cmake\",\n"
                "      \"cacheVariables\": ${variables}\n    },\n")
            string(APPEND configure "    {\"name\": ${name_json}, \"displayName\": ${display}, "
                "\"inherits\": [\"emulated-test\", ${triple_json}]},\n")
        else()
            string(JSON variables_json GET "${entries_json}" entries ${i} cacheVariables)
            string(JSON variable_count LENGTH "${variables_json}")
            math(EXPR last_variable "${variable_count} - 1")
            set(variables "")
            foreach(v RANGE ${last_variable})
                string(JSON key MEMBER "${variables_json}" ${v})
                string(JSON value GET "${variables_json}" ${key})
                json_string(key "${key}")
                json_string(value "${value}")
                list(APPEND variables "        ${key}: ${value}")
            endforeach()
            list(JOIN variables ",\n" variables)
            string(APPEND configure "    {\n      \"name\": ${name_json},\n      \"displayName\": ${display},\n"
                "      \"inherits\": \"test\",\n      \"cacheVariables\": {\n${variables}\n      }\n    },\n")
        endif()
        string(APPEND build "    {\"name\": ${name_json}, \"configurePreset\": ${name_json}},\n")
        string(APPEND test "    {\"name\": ${name_json}, \"inherits\": \"matrix\", \"configurePreset\": ${name_json}},\n")
        string(APPEND workflow "    {\n      \"name\": ${name_json},\n      \"steps\": [\n"
            "        {\"type\": \"configure\", \"name\": ${name_json}},\n"
            "        {\"type\": \"build\", \"name\": ${name_json}},\n"
            "        {\"type\": \"test\", \"name\": ${name_json}}\n      ]\n    },\n")
    endforeach()
    foreach(list IN ITEMS configure build test workflow)
        string(REGEX REPLACE ",\n$" "\n" ${list} "${${list}}")
    endforeach()
    string(CONCAT text "{\n  \"version\": 6,\n"
        "  \"include\": [\"../presets/test.json\"],\n"
        "  \"configurePresets\": [\n${configure}  ],\n"
        "  \"buildPresets\": [\n${build}  ],\n"
        "  \"testPresets\": [\n${test}  ],\n"
        "  \"workflowPresets\": [\n${workflow}  ]\n}\n")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The entries' table, as the guide shows it, between its two marks.
function(table_text out)
    set(text "${table_start}\n\n| entry | platform | built with | tests run |\n|---|---|---|---|\n")
    foreach(i RANGE ${last_entry})
        field(name ${i} name)
        field(platform ${i} platform)
        entry_columns(built_with tests_run ${i})
        string(APPEND text "| `${name}` | ${platform} | ${built_with} | ${tests_run} |\n")
    endforeach()
    set(${out} "${text}\n${table_end}" PARENT_SCOPE)
endfunction()

# The guide as it is, with the table between the marks made anew.
function(guide_text out)
    file(READ "${guide_file}" guide)
    string(FIND "${guide}" "${table_start}" start)
    string(FIND "${guide}" "${table_end}" end)
    if(start EQUAL -1 OR end EQUAL -1 OR end LESS start)
        message(FATAL_ERROR "${guide_file} has no \"${table_start}\" then \"${table_end}\"")
    endif()
    string(LENGTH "${table_end}" end_length)
    math(EXPR after "${end} + ${end_length}")
    string(SUBSTRING "${guide}" 0 ${start} before_table)
    string(SUBSTRING "${guide}" ${after} -1 after_table)
    table_text(table)
    set(${out} "${before_table}${table}${after_table}" PARENT_SCOPE)
endfunction()

if(mode STREQUAL "list")
    foreach(i RANGE ${last_entry})
        field(name ${i} name)
        string(JSON package_count LENGTH "${entries_json}" entries ${i} packages)
        math(EXPR last_package "${package_count} - 1")
        set(line "${name}")
        foreach(p RANGE ${last_package})
            string(JSON package GET "${entries_json}" entries ${i} packages ${p})
            string(APPEND line " ${package}")
        endforeach()
        execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${line}")
    endforeach()
elseif(mode STREQUAL "write" OR mode STREQUAL "check")
    presets_text(presets)
    guide_text(guide)
    if(mode STREQUAL "write")
        file(WRITE "${presets_file}" "${presets}")
        file(WRITE "${guide_file}" "${guide}")
    else()
        set(stale "")
        file(READ "${presets_file}" presets_now)
        file(READ "${guide_file}" guide_now)
        if(NOT presets_now STREQUAL presets)
            list(APPEND stale "cmake/matrix/presets.json")
        endif()
        if(NOT guide_now STREQUAL guide)
            list(APPEND stale "doc/maintaining.md's table of the entries")
        endif()
        if(stale)
            list(JOIN stale " and " stale)
            message(FATAL_ERROR "${stale} not written from cmake/matrix/entries.json: "
                "run cmake -P cmake/matrix/matrix.cmake write")
        endif()
    endif()
else()
    message(FATAL_ERROR "usage: cmake -P cmake/matrix/matrix.cmake write|check|list")
endif()
