// brdtool: a test tool that packs, lists and dumps game containers and
// documents. Commands are added as the subsystems they exercise are built.
#include <wx/init.h>

#include <cstdio>
#include <cstring>

namespace {

int Usage()
{
  std::fprintf(stderr, "usage: brdtool COMMAND ...\n");
  return 1;
}

} // namespace

int main(int argc, char** argv)
{
  wxInitializer initializer(argc, argv);
  if (!initializer.IsOk())
    return 1;
  if (argc < 2)
    return Usage();
  return Usage();
}
