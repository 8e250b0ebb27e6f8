// The process plumbing of the scenario tests (KnockoutBinary), compiled into this folder's test
// program too: each folder of tests builds a program of its own.
#include "scenarios/KnockoutBinary.cpp"
