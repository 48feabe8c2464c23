#pragma once
// MAC address arguments of the device setters: "00:11:22:33:44:55" (17
// characters) or "001122334455" (12 characters), hexadecimal in either case.

// Reads the six bytes; false for any other length or a byte that is not two
// hexadecimal digits (mac is then left unchanged).
bool sa_parseMacText(const char* text, unsigned char (&mac)[6]);

// The six bytes as twelve upper-case hexadecimal digits (13 bytes).
void sa_macDigits(const unsigned char (&mac)[6], char (&out)[13]);
