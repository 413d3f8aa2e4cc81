// Interim handlers of the command statements (CommandGroup, CommandString): read
// and accepted, building nothing yet; the command-group reader replaces this file.
#include "core/model/model-statements.h"

int ModelParseCommandGroup(ModelParseContext*, LexStatement*, const ModelStatementRow*) { return 1; }
int ModelParseCommandString(ModelParseContext*, LexStatement*, const ModelStatementRow*) { return 1; }
