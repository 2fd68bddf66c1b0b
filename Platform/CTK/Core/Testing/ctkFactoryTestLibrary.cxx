// A shared library for the library factory test: the symbols a command-line
// module library exports.
extern "C"
{
  __attribute__((visibility("default"))) extern const char XMLModuleDescription[] =
    "<executable><title>Test</title></executable>";

  __attribute__((visibility("default"))) int ModuleEntryPoint(int argc, char* argv[])
  {
    (void)argv;
    return argc + 40;
  }
}
