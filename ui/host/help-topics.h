// The help-topic table: help identifier to topic inside the compiled help file.
#pragma once

#include "ui/host/help-tooltip.h"

inline constexpr int kHelpTopicCount = 464;
extern const HelpTopicEntry kHelpTopics[kHelpTopicCount + 1];
