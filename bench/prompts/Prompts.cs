// N prompts through Plorn.GetInt: bench/prompts/run.
using LibPlorn;

public static class Prompts
{
    public static int Main(string[] args)
    {
        long n = args.Length > 0 ? long.Parse(args[0]) : 1000;
        long total = 0;
        for (long i = 0; i < n; i++)
        {
            total += Plorn.GetInt("> ");
        }
        return total != 0 ? 0 : 1;
    }
}
