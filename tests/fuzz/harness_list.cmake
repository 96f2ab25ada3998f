# Every fuzz harness: its folder under tests/fuzz (harness.cpp, seeds/, an optional dictionary
# NAME.dict) and the libraries it links.
set(POEMGRID_FUZZ_HARNESSES plist bitmap_font settings_pages settings_values content_rows driver png)

set(POEMGRID_FUZZ_LINKS_plist engine)
set(POEMGRID_FUZZ_LINKS_bitmap_font engine)
set(POEMGRID_FUZZ_LINKS_settings_pages engine)
set(POEMGRID_FUZZ_LINKS_settings_values engine)
set(POEMGRID_FUZZ_LINKS_content_rows game)
set(POEMGRID_FUZZ_LINKS_driver game platform_headless engine)
set(POEMGRID_FUZZ_LINKS_png platform_core engine PkgConfig::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::LIBDEFLATE)

# How long ./test gives each harness, in seconds of fuzzing after its seeds.
set(POEMGRID_FUZZ_SECONDS 5)
