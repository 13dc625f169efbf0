// Internal to the search language; include "language/Qelbaserefine.h".
#pragma once
