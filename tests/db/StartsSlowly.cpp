// A library whose start-up code runs what the program that loads it
// exports as whileTheLibraryStarts: the program then acts while the loader
// still holds the library's loading.

extern "C" void whileTheLibraryStarts();

namespace {

[[gnu::constructor]] void startSlowly()
{
    whileTheLibraryStarts();
}

} // namespace
