// XML names for tests of the data format: the structural names and "T100"
// to "T749", registered again when an earlier test cleared the registry.
#pragma once

void EnsureGameXMLNames();
