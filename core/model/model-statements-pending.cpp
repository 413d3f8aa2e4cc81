// Interim handlers of the rule statements (Judge, Item, Action, Transact,
// AlertAction, Alert, Exclusive) and the rule-name tables. The statements are
// read and accepted but build nothing yet; the rule compiler replaces this file.
#include "core/model/model-statements.h"

int ModelParseJudge(ModelParseContext*, LexStatement*, const ModelStatementRow*) { return 1; }
int ModelParseItemRules(ModelParseContext*, LexStatement*, const ModelStatementRow*) { return 1; }
int ModelParseAction(ModelParseContext*, LexStatement*, const ModelStatementRow*) { return 1; }
int ModelParseTransact(ModelParseContext*, LexStatement*, const ModelStatementRow*) { return 1; }
int ModelParseAlertAction(ModelParseContext*, LexStatement*, const ModelStatementRow*) { return 1; }
int ModelParseAlert(ModelParseContext*, LexStatement*, const ModelStatementRow*) { return 1; }
int ModelParseExclusive(ModelParseContext*, LexStatement*, const ModelStatementRow*) { return 1; }

void RuleNamesClear() {}
void RuleNamesFree() {}
