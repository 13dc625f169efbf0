// Internal to the scanner and parser framework; include "parsing/Qelyparser.h".
#pragma once
