// N prompts through Plorn.getInt: bench/prompts/run.
import org.libplorn.Plorn;

public final class Prompts {
    private Prompts() {}

    public static void main(String[] args) {
        long n = args.length > 0 ? Long.parseLong(args[0]) : 1000;
        long total = 0;
        for (long i = 0; i < n; i++) {
            total += Plorn.getInt("> ");
        }
        System.exit(total != 0 ? 0 : 1);
    }
}
