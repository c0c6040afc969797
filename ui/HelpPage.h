#pragma once

#include "help/HelpTopic.h"

#include <QString>

// The pages the help window shows, as HTML for its text browser: a topic with its links
// ("help:NUMBER"), or a message where a topic cannot be shown.
QString HelpTopicHtml(const HelpTopic &topic);
QString HelpMessageHtml(const QString &title, const QString &message);

// The address of a topic in the help window, and back.
QString HelpTopicAddress(HelpContext context);
std::optional<HelpContext> HelpTopicFromAddress(const QString &address);
