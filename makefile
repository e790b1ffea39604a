# Builds zelvan with nothing but a C++17 compiler and make, the way engine testing frameworks
# (OpenBench and its like) build an engine: `make EXE=name` run in this folder puts the program
# `name` (`name.exe` on Windows) beside this file (a relative name is taken from the folder make
# runs in, as always). CXX picks the compiler (default g++), CXXFLAGS and LDFLAGS add to the
# options. The CMake build (CMakeLists.txt) remains the one for the exact programs, the tests and
# the packages; this one builds zelvan alone, without profile-guided optimisation.

EXE ?= zelvan
ifeq ($(origin CXX),default)
  # Not given: g++, which the engine is tuned for, else the system's c++.
  CXX := $(shell command -v g++ >/dev/null 2>&1 && echo g++ || echo c++)
endif

ifeq ($(OS),Windows_NT)
  PLATFORM := windows
  THREADS := windows
  TARGET := $(patsubst %.exe,%,$(EXE)).exe
else
  PLATFORM := posix
  THREADS := std
  TARGET := $(EXE)
endif

HERE := $(dir $(abspath $(lastword $(MAKEFILE_LIST))))
SOURCES := $(filter-out $(HERE)src/io/platform_%.cpp $(HERE)src/io/threads_%.cpp,$(wildcard $(HERE)src/*/*.cpp)) \
           $(HERE)src/io/platform_$(PLATFORM).cpp $(HERE)src/io/threads_$(THREADS).cpp $(HERE)src/zelvan.cpp
HEADERS := $(wildcard $(HERE)src/*.h $(HERE)src/*/*.h)

# The version that zelvan prints: the first line of the file VERSION, as the CMake build takes it.
VERSION := $(firstword $(file < $(HERE)VERSION))

# Link-time optimisation as in the CMake build (the search inlines across files).
OPTIONS := -std=c++17 -O3 -DNDEBUG -flto=auto --param=inline-unit-growth=200 -I$(HERE)src -pthread \
           -DZELVAN_VERSION='"$(VERSION)"'

$(TARGET): $(SOURCES) $(HEADERS) $(HERE)VERSION
	$(CXX) $(OPTIONS) $(CXXFLAGS) -o $@ $(SOURCES) $(LDFLAGS)

.PHONY: clean
clean:
	rm -f $(TARGET)
