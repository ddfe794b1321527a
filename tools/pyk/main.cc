// pyk: the command-line tool for PyssloArkiv databases.
#include "pyk.h"

int main(int argc, char** argv) { return pyk::Main(argc, argv); }
