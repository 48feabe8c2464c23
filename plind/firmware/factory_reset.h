#pragma once
// Factory reset: the stored configuration becomes the factory defaults and
// the router restarts after the reply. Returns 1 (the reply carries "001").
int sa_factoryDefaults();
