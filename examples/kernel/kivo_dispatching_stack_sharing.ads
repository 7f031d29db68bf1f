--  Stand-in for the Vuro kernel's package, only for compile-checking
--  converted sources; it has none of the kernel's behaviour.
package Kivo_Dispatching_Stack_Sharing is

   type Task_Procedure is access procedure;

   type One_Shot_Task
     (Init      : Task_Procedure;
      Main_Loop : Task_Procedure;
      Priority  : Integer) is limited private;

private

   type One_Shot_Task
     (Init      : Task_Procedure;
      Main_Loop : Task_Procedure;
      Priority  : Integer) is limited null record;

end Kivo_Dispatching_Stack_Sharing;
