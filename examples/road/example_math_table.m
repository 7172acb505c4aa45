function hLib = example_math_table
% The example's replacement table, as a table-definition script defines it:
% math functions on double and single, a tie of two cosines at one priority
% (the first one registered wins), an exponential whose result comes back
% through a pointer, and a zero fill.

hLib = ZMK.VekTable;

% priority, inputs, key, argument type, implementation, return type, header,
% generation callback, generation file
hEnt = hLib.registerCFunctionEntry(100, 1, 'sin', 'double', 'my_sin', 'double', 'my_math.h', '', '');
hEnt.Implementation.SourceFile = 'my_math.c';
hEnt = hLib.registerCFunctionEntry(100, 1, 'sin', 'single', 'my_sinf', 'single', 'my_math.h', '', '');
hEnt.Implementation.SourceFile = 'my_math.c';
hEnt = hLib.registerCFunctionEntry(90, 1, 'cos', 'double', 'cos_tuned', 'double', 'tuned_math.h', '', '');
hEnt.Implementation.SourceFile = 'tuned_math.c';
hEnt = hLib.registerCFunctionEntry(90, 1, 'cos', 'double', 'cos_generic', 'double', ...
                                   'generic_math.h', '', '');
hEnt.Implementation.SourceFile = 'generic_math.c';
hEnt = hLib.registerCFunctionEntry(100, 1, 'cos', 'single', 'my_cosf', 'single', 'my_math.h', '', '');
hEnt.Implementation.SourceFile = 'my_math.c';
hEnt = hLib.registerCFunctionEntry(100, 1, 'sqrt', 'double', 'my_sqrt', 'double', 'my_math.h', '', '');
hEnt.Implementation.SourceFile = 'my_math.c';
hEnt = hLib.registerCFunctionEntry(100, 1, 'sqrt', 'single', 'my_sqrtf', 'single', 'my_math.h', '', '');
hEnt.Implementation.SourceFile = 'my_math.c';

% exp(u1) implemented as my_exp_into(u1, &y1): the function returns nothing.
hEnt = ZMK.VekCFunctionEntry;
hEnt.Key = 'exp';
arg = hLib.getVekArgFromString('y1', 'double');
arg.IOType = 'ZMK_IO_OUTPUT';
hEnt.addConceptualArg(arg);
arg = hLib.getVekArgFromString('u1', 'double');
hEnt.addConceptualArg(arg);
hEnt.Implementation.Name = 'my_exp_into';
hEnt.Implementation.HeaderFile = 'my_math.h';
hEnt.Implementation.SourceFile = 'my_math.c';
arg = hLib.getVekArgFromString('y0', 'void');
arg.IOType = 'ZMK_IO_OUTPUT';
hEnt.Implementation.setReturn(arg);
arg = hLib.getVekArgFromString('u1', 'double');
hEnt.Implementation.addArgument(arg);
arg = hLib.getVekArgFromString('y1', 'double*');
arg.IOType = 'ZMK_IO_OUTPUT';
hEnt.Implementation.addArgument(arg);
hLib.addEntry(hEnt);

% memset2zero(p, n): memset(p, 0, n) without the fill value. The call has no
% output, so neither has the entry; it is added without the check that a
% function entry's first argument is its output y1.
hEnt = ZMK.VekCFunctionEntry;
hEnt.Key = 'memset2zero';
names = {'u1', 'uint8*'; 'u2', 'int32'; 'u3', 'uint32'};
arg = hLib.getVekArgFromString(names{1, 1}, names{1, 2});
hEnt.addConceptualArg(arg);
arg = hLib.getVekArgFromString(names{2, 1}, names{2, 2});
hEnt.addConceptualArg(arg);
arg = hLib.getVekArgFromString(names{3, 1}, names{3, 2});
hEnt.addConceptualArg(arg);
hEnt.Implementation.Name = 'fast_zero';
hEnt.Implementation.HeaderFile = 'fast_zero.h';
arg = hLib.getVekArgFromString('u1', 'uint8*');
hEnt.Implementation.addArgument(arg);
arg = hLib.getVekArgFromString('u3', 'uint32');
hEnt.Implementation.addArgument(arg);
hLib.addEntry(hEnt, false);
