# One place for the compile settings that every target of the project shares.
add_library(orvane_settings INTERFACE)
target_compile_features(orvane_settings INTERFACE cxx_std_20)
target_compile_options(orvane_settings INTERFACE
  -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual)
target_compile_definitions(orvane_settings INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_USE_QSTRINGBUILDER)
if(ORVANE_WERROR)
  target_compile_options(orvane_settings INTERFACE -Werror)
endif()
if(ORVANE_FUZZ)
  # Everything is built for libFuzzer; the fuzz targets link the fuzzer itself.
  target_compile_options(orvane_settings INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(orvane_settings INTERFACE -fsanitize=address,undefined)
endif()
if(ORVANE_SANITIZE)
  target_compile_options(orvane_settings INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(orvane_settings INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(orvane_settings INTERFACE ${PROJECT_SOURCE_DIR}/src)
