// The calling convention of the search's hot internal functions (the nodes, the capture search,
// the evaluation, the move generators), which call one another millions of times a second.
// On Windows x64 the platform's convention saves rsi, rdi and xmm6 to xmm15 in every callee that
// uses them and passes a record of more than 8 bytes (the search's Node) by reference to a copy;
// the System V convention of the other x86-64 targets does neither, and lets a call in tail
// position stay a jump. These functions are only called from the engine's own code, so they take
// that convention there too. Empty on every other target.
#pragma once

// Defined beforehand (-DHOT_CALL=), it stays as given: a build for measuring the difference.
#ifndef HOT_CALL
#if defined(_WIN64) && defined(__GNUC__)
#define HOT_CALL __attribute__((sysv_abi))
#else
#define HOT_CALL
#endif
#endif
