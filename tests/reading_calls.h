// The reading operations that the test host's table of calls, the prompts
// of tests/calls.h, the fuzz scripts (tests/model/script.h), their seeds
// (fuzz/make_seeds.py) and the Wine differential follow, one line each:
//
//   PLORN_READING(Op, name, Shape)
//
// Op names it in the scripts and the test host (callOp), name is the
// export, and Shape its parameters' roles as tests/exports.py gives them,
// joined by underscores (PROMPT, PROMPT_WORD, PROMPT_BUFFER_SIZE,
// ARRAY_COUNT, OUTPUT_..., NONE).
// The order is the scripts' selector order: a new reading export takes a
// line at the end. The test `surface` checks this list against the header.
// An includer defines PLORN_READING first; this file undefines it.
PLORN_READING(GetInt, getInt, PROMPT)
PLORN_READING(GetFloat, getFloat, PROMPT)
PLORN_READING(GetChar, getChar, PROMPT)
PLORN_READING(GetStringV1, getStringV1, PROMPT_WORD)
PLORN_READING(GetStringV2, getStringV2, PROMPT_BUFFER_SIZE)
PLORN_READING(GetArrayOfInts, getArrayOfInts, ARRAY_COUNT)
PLORN_READING(GetExpressionV1, getExpressionV1,
              OUTPUT_OUTPUT_OUTPUT_OUTPUT_OUTPUT)
PLORN_READING(GetExpressionV2, getExpressionV2, NONE)
#undef PLORN_READING
