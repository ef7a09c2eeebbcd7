#pragma once

#include <utility>

// Gives a variable a value for as long as it lives and the value it had before once it ends, also
// by an exception: a flag or a marker that holds while a piece of work runs.
template <class T> class TScopedValue
{
public:
    TScopedValue(T& AVariable, T AValue) : FVariable(AVariable), FBefore(std::exchange(AVariable, std::move(AValue))) {}
    ~TScopedValue() { FVariable = std::move(FBefore); }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;

private:
    T& FVariable;
    T FBefore;
};
