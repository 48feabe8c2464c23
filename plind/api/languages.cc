/*
 * Defines the one shared table that pairs each interface language's client code with its name.
 */
#include "languages.h"

// constinit has the table filled at compile time, so code running during static initialisation can
// already read it. The size 27 must match the header.
constinit const std::array<LanguageEntry, 27> s_Language{{
    {"ARG", "Arabic"},  {"BGR", "Bulgarian"},  {"CHS", "SimplifiedChinese"}, {"CHT", "TraditionalChinese"},
    {"CSY", "Czech"},   {"DAN", "Danish"},     {"DEU", "German"},            {"ELL", "Greek"},
    {"ENU", "English"}, {"ESP", "Spanish"},    {"FIN", "Finnish"},           {"FRA", "French"},
    {"HUN", "Hungarian"}, {"HRV", "Croatian"}, {"ITA", "Italian"},           {"JPN", "Japanese"},
    {"KOR", "Korean"},  {"NLD", "Dutch"},      {"NOR", "Norwegian"},         {"PLK", "Polish"},
    {"PTB", "Portuguese"}, {"ROM", "Romanian"}, {"RUS", "Russian"},          {"SKY", "Slovak"},
    {"SLV", "Slovenian"}, {"SVE", "Swedish"},  {"TRK", "Turkish"},
}};
