# The preference keys of the catalogue (src/persistence/pref_keys.h) as an include file:
# one BLOCKPUZZLE_PREF_KEY(identifier) line per key, so the programs that walk every key
# (the preference fuzzer, the key-catalogue test) pick up a new key at once.
function(blockpuzzle_pref_key_list output)
  set(header ${PROJECT_SOURCE_DIR}/src/persistence/pref_keys.h)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  file(STRINGS ${header} lines REGEX "inline constexpr (Int|Text)Key [A-Za-z_0-9]+")
  set(list "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*inline constexpr (Int|Text)Key ([A-Za-z_0-9]+).*" "\\2" key "${line}")
    string(APPEND list "BLOCKPUZZLE_PREF_KEY(${key})\n")
  endforeach()
  # Written only when it changes, so a configure does not rebuild its readers.
  file(CONFIGURE OUTPUT ${output} CONTENT "${list}" @ONLY)
endfunction()
